// Numbering of Chinese characters and its conversions to and from the
// external codes: GB 2312, its HZ 7-bit form, QuWei numbers and Big5.
//
// Every conversion is a pure function defined on every input, valid code or
// not; callers accept or reject a character by a range test on the result.
#pragma once

#include <cstdint>

namespace glyphora {

// Position of a character within the order of its encoding base.
using CharIndex = std::int16_t;

enum class EncodingBase : std::uint8_t { gb = 1, big5 = 2 };

inline constexpr int gb_slot_count = 6768;      // 72 rows of 94 cells
inline constexpr int big5_level1_count = 5401;  // also the first level-2 index
inline constexpr int big5_level2_count = 7693;  // 49 rows of 157 cells
inline constexpr int big5_slot_count = 13094;

// Order of Big5 level 2: ETen (rows from lead 0xC9) or HK (from 0xC6A1).
enum class Big5Layout { eten, hk };

struct BytePair {
    std::uint8_t lead;
    std::uint8_t trail;
    bool operator==(const BytePair&) const = default;
};

struct QwDigits {
    char d[4];
};

CharIndex gb_index(std::uint8_t lead, std::uint8_t trail);
BytePair gb_bytes(CharIndex index);  // index in 0..6767
CharIndex hz_gb_index(std::uint8_t first, std::uint8_t second);
CharIndex qw_index(const char digits[4]);  // four ASCII digits
QwDigits qw_digits(CharIndex index);       // index in 0..6767
CharIndex big5_index(std::uint8_t lead, std::uint8_t trail, Big5Layout layout);
BytePair big5_bytes(CharIndex index, Big5Layout layout);  // index in 0..13093

}  // namespace glyphora
