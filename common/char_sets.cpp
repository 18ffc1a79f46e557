// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/char_sets.h"

namespace glyphora {

std::optional<CharSetId> char_set_of_letter(char letter) {
    for (const CharSet* set : all_char_sets)
        if (set->letter == letter) return set->id;
    return std::nullopt;
}

std::optional<CharSetId> char_set_of_base(std::uint8_t base, Big5Layout big5_layout) {
    for (const CharSet* set : all_char_sets) {
        // A set of one level has no order to choose.
        if (static_cast<std::uint8_t>(set->base) == base && (set->level_count == 1 || set->layout == big5_layout))
            return set->id;
    }
    return std::nullopt;
}

namespace {

bool valid_big5_trail(std::uint8_t trail) {
    return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE);
}

}  // namespace

bool table_accepts(const CharSet& set, std::uint8_t lead, std::uint8_t trail) {
    if (set.order == SlotOrder::gb2312) return lead >= 0xB0 && trail >= 0xA1;
    if (set.order == SlotOrder::code_space) return code_space_index(set.space, lead, trail) >= 0;
    const int code = lead * 256 + trail;
    if (code < 0xA440 || code > 0xF9FE) return false;
    if (eten_gap_code(lead, trail)) {
        // These codes have no ETen slot (their ETen index is that of a
        // level-1 character), but in the HK layout those with a real trail
        // byte are the first rows of level 2.
        return set.id == CharSetId::big5_hk && valid_big5_trail(trail);
    }
    return true;
}

int table_slot(const CharSet& set, std::uint8_t lead, std::uint8_t trail) {
    const int index = index_of(set, lead, trail);
    return index >= 0 && index < set.slot_count ? index : -1;
}

}  // namespace glyphora
