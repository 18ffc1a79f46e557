#include "dictionary_file.h"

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

}  // namespace glyphora
