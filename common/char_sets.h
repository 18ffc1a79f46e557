// SPDX-License-Identifier: GPL-3.0-or-later
// The character sets a dictionary can be written in, each as one value
// with the same contract: its slots, the index of a byte pair and the pair
// of an index, what the table compiler accepts and where it puts it. A
// program picks its set once, from its mode or from a dictionary header
// and an order for Big5 level 2, and asks the set from then on.
//
// GB 2312 is the GB order of char_codes.h (72 rows of 94 cells from
// 0xB0A1). Big5 ETen and Big5 HK share level 1 and differ in level 2.
// GBK and Big5-HKSCS are whole two-byte code spaces: every code of the
// space is a slot, in code order.
#pragma once

#include <cassert>
#include <cstdint>
#include <optional>
#include <string>

#include "common/char_codes.h"

namespace glyphora {

enum class CharSetId : std::uint8_t { gb2312, big5_eten, big5_hk, gbk, big5_hkscs };

// How a set numbers its slots: the GB order, the Big5 order (its level 2
// in the set's layout), or the order of a whole code space.
enum class SlotOrder : std::uint8_t { gb2312, big5, code_space };

// A two-byte code space: lead bytes first_lead..last_lead, each with the
// trail bytes of two runs, in this order. The slot of a code is (lead -
// first_lead) * trail_count + the trail's place among the trails.
struct TrailRun {
    std::uint8_t first;
    std::uint8_t last;
};
struct CodeSpace {
    std::uint8_t first_lead = 0;
    std::uint8_t last_lead = 0;
    TrailRun trails[2] = {};
    int trail_count = 0;
};

// The slot of a code in a code space, -1 for a code outside it.
constexpr int code_space_index(const CodeSpace& space, std::uint8_t lead, std::uint8_t trail) {
    if (lead < space.first_lead || lead > space.last_lead) return -1;
    const TrailRun& low = space.trails[0];
    const TrailRun& high = space.trails[1];
    int place;
    if (trail >= low.first && trail <= low.last) {
        place = trail - low.first;
    } else if (trail >= high.first && trail <= high.last) {
        place = low.last - low.first + 1 + trail - high.first;
    } else {
        return -1;
    }
    return (lead - space.first_lead) * space.trail_count + place;
}

constexpr BytePair code_space_bytes(const CodeSpace& space, int index) {
    const int place = index % space.trail_count;
    const int low_count = space.trails[0].last - space.trails[0].first + 1;
    return {static_cast<std::uint8_t>(space.first_lead + index / space.trail_count),
            static_cast<std::uint8_t>(place < low_count ? space.trails[0].first + place
                                                        : space.trails[1].first + place - low_count)};
}

// The slot of a code as the sum of two looked-up terms, one for its lead
// and one for its trail, which the text loops take for every character
// instead of the range tests of code_space_index. Invariant: the sum is
// code_space_index's slot for a code of the space, and negative for every
// other pair (held to it for all 65,536 pairs by the tests).
struct CodeSpaceIndex {
    static constexpr int outside = -(1 << 20);
    int lead[256];
    int trail[256];
};

constexpr CodeSpaceIndex make_code_space_index(const CodeSpace& space) {
    CodeSpaceIndex t{};
    for (int b = 0; b < 256; ++b) {
        const int row = code_space_index(space, static_cast<std::uint8_t>(b), space.trails[0].first);
        t.lead[b] = row >= 0 ? row : CodeSpaceIndex::outside;
        const int place = code_space_index(space, space.first_lead, static_cast<std::uint8_t>(b));
        t.trail[b] = place >= 0 ? place : CodeSpaceIndex::outside;
    }
    return t;
}

inline constexpr CodeSpace gbk_space{0x81, 0xFE, {{0x40, 0x7E}, {0x80, 0xFE}}, 190};
inline constexpr CodeSpace big5_hkscs_space{0x87, 0xFE, {{0x40, 0x7E}, {0xA1, 0xFE}}, 157};
inline constexpr CodeSpaceIndex gbk_index_terms = make_code_space_index(gbk_space);
inline constexpr CodeSpaceIndex big5_hkscs_index_terms = make_code_space_index(big5_hkscs_space);

// A run of characters that a dictionary keeps as one slot table, and that
// key lookups answer one after the other: all of GB, or a level of Big5.
struct CharLevel {
    int first = 0;  // CharIndex of its first character
    int count = 0;
};

struct CharSet {
    CharSetId id;
    EncodingBase base;  // what a dictionary header records
    Big5Layout layout;  // order of Big5 level 2; eten for the others
    int slot_count;     // characters 0..slot_count-1
    int level_count;    // 2 for Big5, 1 for the others
    CharLevel levels[2];
    char letter;             // the set's mode letter (-m of the table compiler)
    const char* name;        // the set's name in messages: "GB 2312", "Big5"
    const char* codes;       // what its two-byte codes are called: "GB", "Big5"
    const char* order_name;  // the order of Big5 level 2, "ETen" or "HK"; "" for the others
    SlotOrder order;
    CodeSpace space;                    // of a code_space order
    const CodeSpaceIndex* index_terms;  // of a code_space order, its slots as sums
    const char* locales;                // where its text is written, as locale names: "zh_CN"
};

inline constexpr CharSet gb2312_set{
    .id = CharSetId::gb2312,
    .base = EncodingBase::gb,
    .layout = Big5Layout::eten,
    .slot_count = gb_slot_count,
    .level_count = 1,
    .levels = {{0, gb_slot_count}, {}},
    .letter = 'g',
    .name = "GB 2312",
    .codes = "GB",
    .order_name = "",
    .order = SlotOrder::gb2312,
    .space = {},
    .index_terms = nullptr,
    .locales = "zh_CN",
};
inline constexpr CharSet big5_eten_set{
    .id = CharSetId::big5_eten,
    .base = EncodingBase::big5,
    .layout = Big5Layout::eten,
    .slot_count = big5_slot_count,
    .level_count = 2,
    .levels = {{0, big5_level1_count}, {big5_level1_count, big5_level2_count}},
    .letter = 'b',
    .name = "Big5",
    .codes = "Big5",
    .order_name = "ETen",
    .order = SlotOrder::big5,
    .space = {},
    .index_terms = nullptr,
    .locales = "zh_TW,zh_HK",
};
inline constexpr CharSet big5_hk_set{
    .id = CharSetId::big5_hk,
    .base = EncodingBase::big5,
    .layout = Big5Layout::hk,
    .slot_count = big5_slot_count,
    .level_count = 2,
    .levels = {{0, big5_level1_count}, {big5_level1_count, big5_level2_count}},
    .letter = 'h',
    .name = "Big5",
    .codes = "Big5",
    .order_name = "HK",
    .order = SlotOrder::big5,
    .space = {},
    .index_terms = nullptr,
    .locales = "zh_TW,zh_HK",
};
inline constexpr CharSet gbk_set{
    .id = CharSetId::gbk,
    .base = EncodingBase::gbk,
    .layout = Big5Layout::eten,
    .slot_count = 126 * 190,
    .level_count = 1,
    .levels = {{0, 126 * 190}, {}},
    .letter = 'k',
    .name = "GBK",
    .codes = "GBK",
    .order_name = "",
    .order = SlotOrder::code_space,
    .space = gbk_space,
    .index_terms = &gbk_index_terms,
    .locales = "zh_CN",
};
inline constexpr CharSet big5_hkscs_set{
    .id = CharSetId::big5_hkscs,
    .base = EncodingBase::big5_hkscs,
    .layout = Big5Layout::eten,
    .slot_count = 120 * 157,
    .level_count = 1,
    .levels = {{0, 120 * 157}, {}},
    .letter = 's',
    .name = "Big5-HKSCS",
    .codes = "HKSCS",
    .order_name = "",
    .order = SlotOrder::code_space,
    .space = big5_hkscs_space,
    .index_terms = &big5_hkscs_index_terms,
    .locales = "zh_HK",
};

inline constexpr const CharSet* all_char_sets[] = {&gb2312_set, &big5_eten_set, &big5_hk_set, &gbk_set,
                                                   &big5_hkscs_set};

// The most slots of any set: tables by index of every set fit in it.
inline constexpr int most_slots = 126 * 190;

constexpr const CharSet& char_set(CharSetId id) {
    for (const CharSet* set : all_char_sets)
        if (set->id == id) return *set;
    return gb2312_set;
}

// The set a mode letter names, as in -mg, -mb, -mh, -mk, -ms: GB 2312,
// Big5 in the ETen order, Big5 in the HK order, GBK, Big5-HKSCS; none for
// another letter.
std::optional<CharSetId> char_set_of_letter(char letter);

// The set of a base (Big5 level 2 in the given order), none for a base byte
// that no set records.
std::optional<CharSetId> char_set_of_base(std::uint8_t base, Big5Layout big5_layout);
inline const CharSet& char_set_of(EncodingBase base, Big5Layout big5_layout) {
    return char_set(*char_set_of_base(static_cast<std::uint8_t>(base), big5_layout));
}

inline bool is_big5(const CharSet& set) { return set.base == EncodingBase::big5; }

// The set's name with the order of its level 2 where it has one:
// "GB 2312", "Big5 (HK order)".
inline std::string set_description(const CharSet& set) {
    return set.order_name[0] == '\0' ? std::string(set.name)
                                     : std::string(set.name) + " (" + set.order_name + " order)";
}

// The index the set's numbering gives a pair, for any two bytes: outside
// 0..slot_count-1, or another character's, when the pair is no character.
[[gnu::always_inline]] inline CharIndex index_of(const CharSet& set, std::uint8_t lead, std::uint8_t trail) {
    switch (set.order) {
    case SlotOrder::big5: return big5_index(lead, trail, set.layout);
    case SlotOrder::code_space: return static_cast<CharIndex>(code_space_index(set.space, lead, trail));
    case SlotOrder::gb2312: break;
    }
    return gb_index(lead, trail);
}

// The pair of a character, index in 0..slot_count-1.
inline BytePair bytes_of(const CharSet& set, CharIndex index) {
    switch (set.order) {
    case SlotOrder::big5: return big5_bytes(index, set.layout);
    case SlotOrder::code_space: return code_space_bytes(set.space, index);
    case SlotOrder::gb2312: break;
    }
    return gb_bytes(index);
}

// True for an ETen Big5 code between level 1 and level 2 (0xC67F..0xC93F).
inline bool eten_gap_code(std::uint8_t lead, std::uint8_t trail) {
    const int code = lead * 256 + trail;
    return code >= 0xC67F && code <= 0xC93F;
}

// The character a pair names when read as text, or -1: its index when that
// is a character of the set; ETen codes between level 1 and level 2 name
// none. Always inline: the conversion loops call it once a character, and
// with their set fixed at compile time it folds to its one case.
[[gnu::always_inline]] inline int character_of(const CharSet& set, std::uint8_t lead, std::uint8_t trail) {
    if (set.order == SlotOrder::code_space) {
        const int index = set.index_terms->lead[lead] + set.index_terms->trail[trail];
        assert(index ==
               (code_space_index(set.space, lead, trail) >= 0 ? code_space_index(set.space, lead, trail) : index));
        assert((index >= 0) == (code_space_index(set.space, lead, trail) >= 0));
        return index >= 0 ? index : -1;
    }
    if (set.id == CharSetId::big5_eten && eten_gap_code(lead, trail)) return -1;
    const int index = index_of(set, lead, trail);
    return index >= 0 && index < set.slot_count ? index : -1;
}

// Whether the table compiler takes a pair of an input table as a character
// of the set. GB: lead 0xB0 and above, trail 0xA1 and above. Big5: codes
// 0xA440..0xF9FE, any trail; of the codes between ETen level 1 and level 2
// only the HK set takes those with a real trail byte, which are its first
// level-2 rows. A code space: its codes.
bool table_accepts(const CharSet& set, std::uint8_t lead, std::uint8_t trail);

// The slot the table compiler gives an accepted pair, or -1 when its index
// lies past the set (GB leads 0xF8 and above, HK codes from 0xF77F).
int table_slot(const CharSet& set, std::uint8_t lead, std::uint8_t trail);

}  // namespace glyphora
