// The queries put to loaded dictionaries: exact-prefix lookup by binary
// search, the wildcard scan over the key indexes, the preview scan, and the
// key of one character.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "char_codes.h"
#include "dictionary.h"

namespace glyphora::lexitor {

struct CandidateList {
    std::array<CharIndex, 256> entries{};
    int count = 0;
};

inline constexpr int lookup_cap = 256;
inline constexpr int wildkey_cap = 255;
inline constexpr int preview_cap = 256;

// Characters whose key text begins with the token: the run of table1 in
// key order, then for Big5 the run of table2, together at most 256.
// Nothing found: entry 0 is -1 and the count 0.
void lookup_key(const Dictionary& input, std::string_view token, CandidateList& list);

// Characters whose key field matches the token, the dictionary's wildkey
// symbol standing for any byte, in key order: table1's, then (when the
// output side is Big5) table2's; at most 255. Nothing found: entry 0 is -1.
void scan_wildkey(const Dictionary& input, std::uint8_t output_base, std::string_view token, CandidateList& list);

// The same result by a walk over the whole index; the reference that the
// narrowed scan is checked and measured against.
void scan_wildkey_full_walk(const Dictionary& input, std::uint8_t output_base, std::string_view token,
                            CandidateList& list);

// Characters of the preview records whose key field matches the token by
// the same rule, in record order, at most 256. Codes that name no character
// of the base are skipped. hk_layout reads Big5 level 2 in the HK order.
void scan_preview(const Dictionary& input, bool hk_layout, std::string_view token, CandidateList& list);

// The key text the dictionary holds for a character (valid index).
std::string_view key_of(const Dictionary& output, CharIndex index);

// True for an ETen Big5 code between level 1 and level 2, which names no
// character in that layout.
inline bool eten_gap_code(std::uint8_t lead, std::uint8_t trail) {
    const int code = lead * 256 + trail;
    return code >= 0xC67F && code <= 0xC93F;
}

}  // namespace glyphora::lexitor
