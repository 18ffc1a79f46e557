// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/char_sets.h"

namespace glyphora {

const CharSet& char_set(CharSetId id) {
    switch (id) {
    case CharSetId::big5_eten: return big5_eten_set;
    case CharSetId::big5_hk: return big5_hk_set;
    case CharSetId::gb2312: break;
    }
    return gb2312_set;
}

std::optional<CharSetId> char_set_of_letter(char letter) {
    switch (letter) {
    case 'g': return CharSetId::gb2312;
    case 'b': return CharSetId::big5_eten;
    case 'h': return CharSetId::big5_hk;
    default: return std::nullopt;
    }
}

std::optional<CharSetId> char_set_of_base(std::uint8_t base, Big5Layout big5_layout) {
    if (base == static_cast<std::uint8_t>(EncodingBase::gb)) return CharSetId::gb2312;
    if (base == static_cast<std::uint8_t>(EncodingBase::big5)) {
        return big5_layout == Big5Layout::hk ? CharSetId::big5_hk : CharSetId::big5_eten;
    }
    return std::nullopt;
}

namespace {

bool valid_big5_trail(std::uint8_t trail) {
    return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE);
}

}  // namespace

bool table_accepts(const CharSet& set, std::uint8_t lead, std::uint8_t trail) {
    if (!is_big5(set)) return lead >= 0xB0 && trail >= 0xA1;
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
