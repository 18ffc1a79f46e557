// SPDX-License-Identifier: GPL-3.0-or-later
// Which set a run of two-byte codes is in: counted for each set, so that a
// table or text read in the wrong one is told, with the option that reads
// it right.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "common/char_sets.h"

namespace glyphora {

// The sets a code is tried in: GB 2312, Big5, GBK, Big5-HKSCS (the HK order
// of Big5 holds the characters of the ETen order).
inline constexpr CharSetId fit_sets[] = {CharSetId::gb2312, CharSetId::big5_eten, CharSetId::gbk,
                                         CharSetId::big5_hkscs};
inline constexpr std::size_t fit_set_count = std::size(fit_sets);

struct SetFit {
    // Text holds symbols too (the punctuation rows of GB 2312 and Big5,
    // which have no slot); a table's codes are the characters the table
    // compiler takes.
    bool text = false;
    long codes = 0;  // pairs with a lead byte of 0x80 and above
    // Of them, those each set holds: characters the table compiler takes,
    // with a Unicode mapping, and in text its symbols.
    long fits[fit_set_count] = {};
    long low_trails = 0;  // of them, trail bytes below 0xA1, which Big5 has and GB 2312 has not

    void add(std::uint8_t lead, std::uint8_t trail);
};

// The set the codes fit better than the one they were read in, where one
// does: it holds more of them than the set read, and nearly all (98 %); the
// first of the sets so in fit_sets order, so a subset before its superset.
// Codes of GB 2312 read as Big5 fit both: they are told by having no trail
// byte below 0xA1. None for fewer than 20 codes.
std::optional<CharSetId> better_fit(const SetFit& fit, const CharSet& read_in);

// The set that holds nearly all (98 %) of 20 codes or more, the first so in
// fit_sets order; none where no set does.
std::optional<CharSetId> likely_set(const SetFit& fit);

// The set of text given as UTF-8 whose bytes are mostly no UTF-8 (a byte
// that is not for every two codes at its start, or more), where one holds
// nearly all its codes read as a legacy set's.
std::optional<CharSetId> legacy_text_set(const SetFit& fit, long bytes_not_utf8);

// The two-byte codes at the start of a stream as a legacy set's text holds
// them (a byte of 0x80 and above and the byte after it), counted in each
// set up to `limit` codes: enough to tell the set, a bounded cost whatever
// the stream's length.
class LegacyScan {
public:
    LegacyScan() { fit_.text = true; }
    static constexpr long limit = 1 << 12;
    // The stream's next bytes, each once.
    void feed(std::string_view bytes);
    bool full() const { return fit_.codes >= limit; }
    const SetFit& fit() const { return fit_; }

private:
    SetFit fit_;
    int lead_ = -1;  // a lead byte whose trail the next bytes begin with
};

// "N of the M codes are characters of SET", for a warning.
std::string held_reason(const SetFit& fit, CharSetId set);

// Why the codes fit that set: "N of the M codes are characters of SET, K of
// READ", for a warning.
std::string fit_reason(const SetFit& fit, const CharSet& read_in, CharSetId better);

}  // namespace glyphora
