#include "dictionary_file.h"

#include "char_codes.h"
#include "text_stream.h"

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

DictionaryImage read_dictionary(TextReader& in, bool join_levels) {
    DictionaryImage image;
    std::uint8_t bytes[header_size] = {};
    image.whole = read_bytes(in, bytes, header_size) == header_size;
    image.header = decode_header(bytes);
    const DicHeader& h = image.header;
    if ((h.base != 1 && h.base != 2) || h.max_key_len == 0) return image;
    const std::size_t width = h.max_key_len;
    const bool big5 = h.base == 2;
    // Eight zero bytes behind each table, so that a key can be read in one
    // eight-byte load (packed_slot_key).
    if (big5 && join_levels) {
        image.whole = read_block(in, image.table1, big5_slot_count * width, 8) && image.whole;
    } else {
        image.whole = read_block(in, image.table1, (big5 ? big5_level1_count : gb_slot_count) * width, 8) && image.whole;
        if (big5) image.whole = read_block(in, image.table2, big5_level2_count * width, 8) && image.whole;
    }
    if (h.preview_len > 0) {
        // One record of zeros behind the section, so that a last record cut
        // short reads as zeros instead of past the block.
        image.whole = read_block(in, image.dic_pre, h.preview_len, width + 2) && image.whole;
    }
    return image;
}

}  // namespace glyphora
