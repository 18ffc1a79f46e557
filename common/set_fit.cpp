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

}  // namespace

void SetFit::add(std::uint8_t lead, std::uint8_t trail) {
    if (lead < 0x80) return;
    ++codes;
    low_trails += trail < 0xA1;
    for (std::size_t i = 0; i < fit_set_count; ++i) {
        const CharSet& set = char_set(fit_sets[i]);
        const int slot = table_accepts(set, lead, trail) ? table_slot(set, lead, trail) : -1;
        fits[i] += slot >= 0 && unicode_of(set, static_cast<CharIndex>(slot)) != 0;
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
