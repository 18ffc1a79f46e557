// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/dictionary_file.h"

#include <algorithm>
#include <cassert>

#include "common/text_stream.h"

namespace glyphora {

std::array<std::uint8_t, header_size> encode_header(const DicHeader& header) {
    std::array<std::uint8_t, header_size> bytes{};
    bytes[0] = header.base;
    bytes[1] = header.max_key_len;
    bytes[2] = header.wildkey;
    bytes[3] = static_cast<std::uint8_t>(header.preview_len / 256);
    bytes[4] = static_cast<std::uint8_t>(header.preview_len % 256);
    return bytes;
}

DicHeader decode_header(const std::uint8_t bytes[header_size]) {
    DicHeader header;
    header.base = bytes[0];
    header.max_key_len = bytes[1];
    header.wildkey = bytes[2];
    header.preview_len = static_cast<std::uint16_t>(bytes[3] * 256 + bytes[4]);
    return header;
}

namespace {

// A zero-filled block of n bytes (and padding) and the bytes the file
// delivers into it; false when the file ended first.
bool read_block(TextReader& in, std::vector<char>& block, std::size_t n, std::size_t padding = 0) {
    block.assign(n + padding, '\0');
    return read_bytes(in, block.data(), n) == n;
}

}  // namespace

DictionaryImage read_dictionary(TextReader& in, Big5Layout big5_layout) {
    DictionaryImage image;
    std::uint8_t bytes[header_size] = {};
    image.whole = read_bytes(in, bytes, header_size) == header_size;
    image.header = decode_header(bytes);
    const DicHeader& h = image.header;
    image.set = char_set_of_base(h.base, big5_layout);
    if (!image.set || h.max_key_len == 0) return image;
    const std::size_t width = h.max_key_len;
    const CharSet& set = char_set(*image.set);
    image.whole = read_block(in, image.slots, static_cast<std::size_t>(set.slot_count) * width) && image.whole;
    if (h.preview_len > 0) {
        // One record of zeros behind the section, so that a last record cut
        // short reads as zeros instead of past the block.
        image.whole = read_block(in, image.preview, h.preview_len, width + 2) && image.whole;
    }
    return image;
}

std::vector<std::uint16_t> key_order(const DictionaryImage& image, CharLevel level) {
    std::vector<std::uint16_t> order;
    order.reserve(static_cast<std::size_t>(level.count));
    // Characters without a key need no sorting: they come first, in index
    // order, and most dictionaries key a small part of their set. The others
    // are sorted by a value of their key text; the index breaks ties, so
    // equal keys keep index order.
    const auto sort_keyed = [&](auto value_of) {
        std::vector<std::pair<decltype(value_of(std::string_view())), std::uint16_t>> keyed;
        for (int c = level.first; c < level.first + level.count; ++c) {
            const std::string_view text = slot_key(image, c);
            if (text.empty()) {
                order.push_back(static_cast<std::uint16_t>(c));
            } else {
                keyed.emplace_back(value_of(text), static_cast<std::uint16_t>(c));
            }
        }
        std::sort(keyed.begin(), keyed.end());
        for (const auto& key : keyed) order.push_back(key.second);
    };
    if (image.header.max_key_len <= 8) {
        // The code converter builds this order at every start-up, and
        // numbers sort in about half the time of texts (micro_bench:
        // BM_LoadDictionary, BM_KeyOrderFullBig5). It relies on key bytes
        // never being 0, as a key ends at its first NUL: the packed numbers
        // then order as the key texts do, a key before the longer keys it
        // begins.
        sort_keyed([](std::string_view text) {
            assert(text.size() <= 8 && text.find('\0') == std::string_view::npos);
            return packed_key(text);
        });
    } else {
        // Wider keys (only a damaged header gives them) are compared as
        // texts, byte by byte as unsigned bytes.
        sort_keyed([](std::string_view text) { return text; });
    }
    return order;
}

}  // namespace glyphora
