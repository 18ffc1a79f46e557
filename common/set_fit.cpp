// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/set_fit.h"

#include "common/unicode.h"

namespace glyphora {

namespace {

std::size_t place_of(CharSetId id) {
    // The HK order of Big5 counts as Big5.
    if (id == CharSetId::big5_hk) id = CharSetId::big5_eten;
    for (std::size_t i = 0; i < fit_set_count; ++i)
        if (fit_sets[i] == id) return i;
    return 0;
}

// A symbol of text in the set: the punctuation rows that have no slot in
// GB 2312 (0xA1A1..0xA9FE) and Big5 (0xA140..0xA3FE). The sets of a whole
// code space give their symbols slots.
bool symbol_code(const CharSet& set, std::uint8_t lead, std::uint8_t trail) {
    if (set.order == SlotOrder::gb2312) return lead >= 0xA1 && lead <= 0xA9 && trail >= 0xA1 && trail <= 0xFE;
    if (set.order == SlotOrder::big5) {
        return lead >= 0xA1 && lead <= 0xA3 && ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE));
    }
    return false;
}

}  // namespace

// The sets of fit_sets, in its order.
constexpr const CharSet* fit_set_of[] = {&gb2312_set, &big5_eten_set, &gbk_set, &big5_hkscs_set};
static_assert(std::size(fit_set_of) == fit_set_count);

void SetFit::add(std::uint8_t lead, std::uint8_t trail) {
    if (lead < 0x80) return;
    ++codes;
    low_trails += trail < 0xA1;
    for (std::size_t i = 0; i < fit_set_count; ++i) {
        const CharSet& set = *fit_set_of[i];
        // The table compiler takes any trail after a Big5 lead, and its
        // index then names another code's slot: only Big5's trails count.
        const bool big5_trail = (trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE);
        const bool taken = table_accepts(set, lead, trail) && (set.order != SlotOrder::big5 || big5_trail);
        const int slot = taken ? table_slot(set, lead, trail) : -1;
        fits[i] += (slot >= 0 && unicode_of(set, static_cast<CharIndex>(slot)) != 0) ||
                   (text && symbol_code(set, lead, trail));
    }
}

std::optional<CharSetId> better_fit(const SetFit& fit, const CharSet& read_in) {
    // Fewer codes tell too little to name a set.
    constexpr long enough = 20;
    if (fit.codes < enough) return std::nullopt;
    const long held = fit.fits[place_of(read_in.id)];
    for (std::size_t i = 0; i < fit_set_count; ++i) {
        if (fit.fits[i] > held && fit.fits[i] * 100 >= fit.codes * 98) return fit_sets[i];
    }
    const long gb = fit.fits[place_of(CharSetId::gb2312)];
    if (is_big5(read_in) && fit.low_trails == 0 && gb == fit.codes) return CharSetId::gb2312;
    return std::nullopt;
}

std::optional<CharSetId> likely_set(const SetFit& fit) {
    constexpr long enough = 20;
    if (fit.codes < enough) return std::nullopt;
    for (std::size_t i = 0; i < fit_set_count; ++i)
        if (fit.fits[i] * 100 >= fit.codes * 98) return fit_sets[i];
    return std::nullopt;
}

std::optional<CharSetId> legacy_text_set(const SetFit& fit, long bytes_not_utf8) {
    if (bytes_not_utf8 * 2 < fit.codes) return std::nullopt;
    return likely_set(fit);
}

void LegacyScan::feed(std::string_view bytes) {
    std::size_t i = 0;
    if (lead_ >= 0 && !bytes.empty()) {
        fit_.add(static_cast<std::uint8_t>(lead_), static_cast<std::uint8_t>(bytes[0]));
        lead_ = -1;
        i = 1;
    }
    for (; i < bytes.size() && !full(); ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        if (b < 0x80) continue;
        if (i + 1 == bytes.size()) {
            lead_ = b;
            break;
        }
        fit_.add(b, static_cast<std::uint8_t>(bytes[++i]));
    }
}

std::string held_reason(const SetFit& fit, CharSetId set) {
    return std::to_string(fit.fits[place_of(set)]) + " of the " + std::to_string(fit.codes) +
           " codes are characters of " + char_set(set).name;
}

std::string fit_reason(const SetFit& fit, const CharSet& read_in, CharSetId better) {
    const CharSet& set = char_set(better);
    const long in_set = fit.fits[place_of(better)];
    const long in_read = fit.fits[place_of(read_in.id)];
    std::string why = std::to_string(in_set) + " of the " + std::to_string(fit.codes) + " codes are characters of " +
                      set.name + ", " + std::to_string(in_read) + " of " + read_in.name;
    if (in_set == in_read) why += ", and none has a trail byte below 0xA1 as Big5's do";
    return why;
}

}  // namespace glyphora
