// SPDX-License-Identifier: GPL-3.0-or-later
// The sets that are whole two-byte code spaces, GBK and Big5-HKSCS: every
// code of the space is its slot in code order and back; every other pair,
// and the first and last leads and trails just outside, names none.
#include "common/char_sets.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

TEST(CodeSpaceSets, EveryCodeAndItsEdges) {
    const struct {
        const CharSet* set;
        int first_lead, last_lead;
        bool (*trail_ok)(int);
        int slots;
    } sets[] = {
        {&gbk_set, 0x81, 0xFE, [](int t) { return (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFE); }, 23940},
        {&big5_hkscs_set, 0x87, 0xFE, [](int t) { return (t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE); },
         18840},
    };
    for (const auto& s : sets) {
        EXPECT_EQ(s.set->slot_count, s.slots) << s.set->name;
        int expected = 0;
        for (int lead = 0; lead <= 0xFF; ++lead) {
            for (int trail = 0; trail <= 0xFF; ++trail) {
                const bool in = lead >= s.first_lead && lead <= s.last_lead && s.trail_ok(trail);
                const int c = character_of(*s.set, std::uint8_t(lead), std::uint8_t(trail));
                ASSERT_EQ(c, in ? expected : -1) << s.set->name << " " << std::hex << lead << " " << trail;
                ASSERT_EQ(table_accepts(*s.set, std::uint8_t(lead), std::uint8_t(trail)), in);
                if (!in) continue;
                ASSERT_EQ(bytes_of(*s.set, CharIndex(c)), (BytePair{std::uint8_t(lead), std::uint8_t(trail)}));
                ASSERT_EQ(table_slot(*s.set, std::uint8_t(lead), std::uint8_t(trail)), c);
                ++expected;
            }
        }
        EXPECT_EQ(expected, s.slots) << s.set->name;
    }
    // The slot index of the table above, at the ends of a row.
    EXPECT_EQ(character_of(gbk_set, 0x81, 0x40), 0);
    EXPECT_EQ(character_of(gbk_set, 0x81, 0x80), 63);
    EXPECT_EQ(character_of(gbk_set, 0x82, 0x40), 190);
    EXPECT_EQ(character_of(gbk_set, 0xFE, 0xFE), 23939);
    EXPECT_EQ(character_of(big5_hkscs_set, 0x87, 0xA1), 63);
    EXPECT_EQ(character_of(big5_hkscs_set, 0xFE, 0xFE), 18839);
}

// Each set by its base and its letter; the HK order of Big5 is no base of
// its own.
TEST(CodeSpaceSets, BasesAndLetters) {
    EXPECT_EQ(char_set_of_base(3, Big5Layout::hk), CharSetId::gbk);
    EXPECT_EQ(char_set_of_base(4, Big5Layout::hk), CharSetId::big5_hkscs);
    EXPECT_EQ(char_set_of_base(5, Big5Layout::eten), std::nullopt);
    EXPECT_EQ(char_set_of_letter('k'), CharSetId::gbk);
    EXPECT_EQ(char_set_of_letter('s'), CharSetId::big5_hkscs);
    for (const CharSet* set : all_char_sets) EXPECT_LE(set->slot_count, most_slots) << set->name;
}

}  // namespace
