// Layout of a dictionary: a 16-byte header, the key slots of every
// character in index order, then the preview records.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace glyphora {

inline constexpr std::size_t header_size = 16;

struct DicHeader {
    std::uint8_t base = 0;         // 1 GB, 2 Big5
    std::uint8_t max_key_len = 0;  // width of every key slot
    std::uint8_t wildkey = 0;      // wildcard key symbol
    std::uint16_t preview_len = 0; // bytes of preview records
};

// The 16 stored bytes: base, width, wildkey, preview_len high then low
// byte, eleven reserved zero bytes.
std::array<std::uint8_t, header_size> encode_header(const DicHeader& header);
DicHeader decode_header(const std::uint8_t bytes[header_size]);

struct TextReader;

// The sections of a dictionary file as read, in file order: header, the
// GB slot table or the two Big5 ones, the preview records. Blocks have
// their full size; bytes the file does not deliver are zero.
struct DictionaryImage {
    DicHeader header;
    std::vector<char> table1;   // level 1 (all of GB), and 8 zero bytes
    std::vector<char> table2;   // Big5 level 2, and 8 zero bytes (see join_levels)
    std::vector<char> dic_pre;  // preview_len bytes and one record of zeros
    bool whole = true;          // false when the file ended early
};

// Reads the header, then the tables and preview section when the base is
// GB or Big5 and the width is not 0 (the caller reports those cases).
// With join_levels, Big5 level 2 is read into table1 right behind level 1,
// and table2 stays empty: one row of slots by character index.
// Throws std::bad_alloc when a block cannot be had.
DictionaryImage read_dictionary(TextReader& in, bool join_levels = false);

// Key text of a slot: its bytes up to the first NUL, or the whole slot.
// Slots are mostly a few bytes wide: a short loop, not a library call.
inline std::size_t key_text_length(const char* slot, std::size_t width) {
    if (width > 16) {
        const void* nul = std::memchr(slot, 0, width);
        return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - slot) : width;
    }
    std::size_t n = 0;
    while (n < width && slot[n] != '\0') ++n;
    return n;
}

// A key text of at most 8 bytes as one number: its bytes big-endian, padded
// with zeros. Key bytes are never 0, so these numbers sort as the key texts
// do, a key before every longer key that begins with it.
inline std::uint64_t packed_key(const char* key, std::size_t len) {
    unsigned char bytes[8] = {};
    std::memcpy(bytes, key, len);
    std::uint64_t n;
    std::memcpy(&n, bytes, 8);
    if constexpr (std::endian::native == std::endian::little) n = __builtin_bswap64(n);
    return n;
}

// packed_key of a key text that has at least 8 readable bytes from its
// start (a slot of a table with 8 bytes of padding): one load, no copy.
inline std::uint64_t packed_slot_key(const char* key, std::size_t len) {
    std::uint64_t n;
    std::memcpy(&n, key, 8);
    if constexpr (std::endian::native == std::endian::little) n = __builtin_bswap64(n);
    return len >= 8 ? n : n & ~(~std::uint64_t{0} >> (8 * len));
}

// packed_key of the key at an offset of a table: one load where 8 bytes
// are there to read, a copy at the very end of an unpadded table.
inline std::uint64_t packed_key_at(const std::vector<char>& table, std::size_t offset, std::size_t len) {
    return offset + 8 <= table.size() ? packed_slot_key(&table[offset], len) : packed_key(&table[offset], len);
}

// True for a logical byte that the stored form cannot hold: 0x0D is dropped
// and 0x1A ends the data when the file is read back.
inline bool unstorable_byte(std::uint8_t byte) { return byte == 0x0D || byte == 0x1A; }

}  // namespace glyphora
