// SPDX-License-Identifier: GPL-3.0-or-later
// Which set a run of two-byte codes is in: counted for each set, so that a
// table or text read in the wrong one is told, with the option that reads
// it right.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "common/char_sets.h"

namespace glyphora {

// The sets a code is tried in: GB 2312, Big5, GBK, Big5-HKSCS (the HK order
// of Big5 holds the characters of the ETen order).
inline constexpr CharSetId fit_sets[] = {CharSetId::gb2312, CharSetId::big5_eten, CharSetId::gbk,
                                         CharSetId::big5_hkscs};
inline constexpr std::size_t fit_set_count = std::size(fit_sets);

struct SetFit {
    long codes = 0;                 // pairs with a lead byte of 0x80 and above
    long fits[fit_set_count] = {};  // of them, characters the table compiler takes in each set, with a Unicode mapping
    long low_trails = 0;            // of them, trail bytes below 0xA1, which Big5 has and GB 2312 has not

    void add(std::uint8_t lead, std::uint8_t trail);
};

// The set the codes fit better than the one they were read in, where one
// does: it holds more of them than the set read, and nearly all (98 %); the
// first of the sets so in fit_sets order, so a subset before its superset.
// Codes of GB 2312 read as Big5 fit both: they are told by having no trail
// byte below 0xA1. None for fewer than 20 codes.
std::optional<CharSetId> better_fit(const SetFit& fit, const CharSet& read_in);

// Why the codes fit that set: "N of the M codes are characters of SET, K of
// READ", for a warning.
std::string fit_reason(const SetFit& fit, const CharSet& read_in, CharSetId better);

}  // namespace glyphora
