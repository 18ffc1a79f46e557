#include "common/dictionary_file.h"

#include <algorithm>
#include <numeric>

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
    std::vector<std::uint16_t> order(static_cast<std::size_t>(level.count));
    std::iota(order.begin(), order.end(), static_cast<std::uint16_t>(level.first));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint16_t a, std::uint16_t b) { return slot_key(image, a) < slot_key(image, b); });
    return order;
}

}  // namespace glyphora
