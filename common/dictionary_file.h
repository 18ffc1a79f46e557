// SPDX-License-Identifier: GPL-3.0-or-later
// Layout of a dictionary: a 16-byte header, the key slot of every character
// of its set in index order, then the preview records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/char_sets.h"

namespace glyphora {

inline constexpr std::size_t header_size = 16;

// The header as stored. The base is kept as the byte the file holds, since
// a reader reports a base it does not know.
struct DicHeader {
    std::uint8_t base = 0;          // 1 GB, 2 Big5
    std::uint8_t max_key_len = 0;   // width of every key slot
    std::uint8_t wildkey = 0;       // wildcard key symbol
    std::uint16_t preview_len = 0;  // bytes of preview records
};

// The 16 stored bytes: base, width, wildkey, preview_len high then low
// byte, eleven reserved zero bytes.
std::array<std::uint8_t, header_size> encode_header(const DicHeader& header);
DicHeader decode_header(const std::uint8_t bytes[header_size]);

struct TextReader;

// A dictionary file as read. The slots of all characters lie in one block
// in index order, as in the file (Big5 level 2 right behind level 1).
// Blocks have their full size; bytes the file does not deliver are zero.
struct DictionaryImage {
    DicHeader header;
    std::optional<CharSetId> set;  // none for an unknown base
    std::vector<char> slots;       // slot_count * max_key_len bytes
    std::vector<char> preview;     // preview_len bytes, then one record of zeros
    bool whole = true;             // false when the file ended early
};

// Reads the header, then the slots and the preview section when the base is
// GB or Big5 and the width is not 0 (the caller reports those cases). The
// file does not record the order of Big5 level 2: the caller names it.
// Throws std::bad_alloc when a block cannot be had.
DictionaryImage read_dictionary(TextReader& in, Big5Layout big5_layout);

// Key text of a slot: its bytes up to the first NUL, or the whole slot.
inline std::size_t key_text_length(const char* slot, std::size_t width) {
    std::size_t n = 0;
    while (n < width && slot[n] != '\0') ++n;
    return n;
}

inline std::string_view key_text(const char* slot, std::size_t width) { return {slot, key_text_length(slot, width)}; }

// The key text of a character's slot.
inline std::string_view slot_key(const DictionaryImage& image, int index) {
    const std::size_t width = image.header.max_key_len;
    return key_text(&image.slots[static_cast<std::size_t>(index) * width], width);
}

// The preview records: how many (a last one cut short counts), and the
// bytes of one, its key slot then the two bytes of its character's code.
inline std::size_t preview_count(const DicHeader& h) {
    const std::size_t record = h.max_key_len + 2u;
    return (h.preview_len + record - 1) / record;
}
inline const char* preview_record(const DictionaryImage& image, std::size_t r) {
    return &image.preview[r * (image.header.max_key_len + 2u)];
}

// The first 8 bytes of a key text as one number: big-endian, padded with
// zeros. As key bytes are never 0, these numbers order as the texts' first
// 8 bytes do, a key before the longer keys it begins.
inline std::uint64_t packed_key(std::string_view key) {
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < 8; ++i) n = n << 8 | (i < key.size() ? static_cast<std::uint8_t>(key[i]) : 0u);
    return n;
}

// The characters of a level in key order, those that share a key in index
// order; characters without a key come first.
std::vector<std::uint16_t> key_order(const DictionaryImage& image, CharLevel level);

// True for a logical byte that the stored form cannot hold: 0x0D is dropped
// and 0x1A ends the data when the file is read back.
inline bool unstorable_byte(std::uint8_t byte) { return byte == 0x0D || byte == 0x1A; }

}  // namespace glyphora
