// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/char_codes.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

// Hand-worked codes pin the arithmetic between two-byte character codes and slot indexes, for GB
// in three spellings (high-bit bytes, 7-bit HZ bytes, four decimal digits) and for Big5 in two
// layouts. The index functions are also fed pairs outside the character range, so some expected
// values are plain arithmetic that names no slot of the set. The last test uses no fixed indexes:
// it runs each index function against its inverse over the whole range, which covers what lies
// between the sampled points.
struct PairCase {
    int lead, trail, index;
};

TEST(CharCodes, GbIndexOnAnyPair) {
    // A row holds 94 trails, so the index is (lead - 0xB0) * 94 + (trail - 0xA1): 0xF7 0xFE gives
    // 71 * 94 + 93 = 6767, and 0xB1 0x43 gives 94 - 94 = 0.
    const PairCase cases[] = {
        // Just past each end, and a trail below 0xA1 that lands on another
        // row's character (which the range test then lets through).
        {0xB0, 0xA1, 0}, {0xF7, 0xFE, 6767}, {0xF8, 0xA1, 6768}, {0xB1, 0xA0, 93},
        {0xB1, 0x43, 0}, {0xB1, 0xA1, 94},   {0xAF, 0xFE, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gb_index(c.lead, c.trail), c.index) << std::hex << c.lead << " " << c.trail;
    }
}

TEST(CharCodes, GbBytes) {
    const PairCase cases[] = {{0xB0, 0xA1, 0}, {0xB0, 0xFE, 93}, {0xB1, 0xA1, 94}, {0xF7, 0xFE, 6767}};
    for (const auto& c : cases) {
        EXPECT_EQ(gb_bytes(c.index), (BytePair{uint8_t(c.lead), uint8_t(c.trail)})) << c.index;
    }
}

TEST(CharCodes, HzGbIndex) {
    const PairCase cases[] = {{0x30, 0x21, 0}, {0x77, 0x7E, 6767}, {0x31, 0x21, 94}, {0x30, 0x20, -1}};
    for (const auto& c : cases) EXPECT_EQ(hz_gb_index(c.lead, c.trail), c.index);
}

TEST(CharCodes, QwIndexAndDigits) {
    // Rows count from 16 and cells from 01, so "9999" gives 83 * 94 + 98 = 7900. Cell 95 runs into
    // the next row: "1695" equals "1701".
    const struct {
        const char* digits;
        int index;
    } cases[] = {
        {"1601", 0},  {"8794", 6767}, {"1600", -1},   {"1695", 94},
        {"1701", 94}, {"8795", 6768}, {"9999", 7900}, {"1694", 93},
    };
    for (const auto& c : cases) EXPECT_EQ(qw_index(c.digits), c.index) << c.digits;

    const struct {
        int index;
        const char* digits;
    } back[] = {{0, "1601"}, {93, "1694"}, {94, "1701"}, {6767, "8794"}};
    for (const auto& c : back) {
        const QwDigits d = qw_digits(c.index);
        EXPECT_EQ(std::string(d.d, 4), c.digits) << c.index;
    }
}

TEST(CharCodes, Big5IndexBothLayouts) {
    // A row has 157 trails, 63 up to 0x7E and 94 from 0xA1. Level 2 starts at slot 5401, which is
    // 0xC940 in eten and 0xC6A1 in hk. Codes between the levels of eten still get a number: 0xC8FE
    // gives 5400, the slot of 0xC67E.
    const struct {
        int code;
        int eten;
        int hk;
    } cases[] = {
        {0xA440, 0, 0},         {0xA47E, 62, 62},       {0xA4A1, 63, 63},
        {0xA4FE, 156, 156},     {0xA540, 157, 157},     {0xC67E, 5400, 5400},
        {0xA3FE, -1, -1},       {0xA47F, 63, 63},       {0xC940, 5401, 5401 + 3 * 157 - 63},
        {0xF9FE, 13093, 13501}, {0xFA40, 13094, 13502}, {0xC6A1, 4993, 5401},
        {0xC6FE, 5086, 5494},   {0xC740, 5087, 5495},   {0xC77E, 5149, 5557},
        {0xC7A1, 5150, 5558},   {0xF77E, 12685, 13093}, {0xF7A1, 12686, 13094},
        {0xC8FE, 5400, 5808},
    };
    for (const auto& c : cases) {
        const auto lead = uint8_t(c.code >> 8), trail = uint8_t(c.code & 0xFF);
        EXPECT_EQ(big5_index(lead, trail, Big5Layout::eten), c.eten) << std::hex << c.code;
        EXPECT_EQ(big5_index(lead, trail, Big5Layout::hk), c.hk) << std::hex << c.code;
    }
}

TEST(CharCodes, Big5Bytes) {
    const struct {
        int index;
        int eten;
        int hk;
    } cases[] = {
        {0, 0xA440, 0xA440},    {62, 0xA47E, 0xA47E},   {63, 0xA4A1, 0xA4A1},   {5400, 0xC67E, 0xC67E},
        {5401, 0xC940, 0xC6A1}, {5494, 0xC9BF, 0xC6FE}, {5495, 0xC9C0, 0xC740}, {13093, 0xF9FE, 0xF77E},
    };
    for (const auto& c : cases) {
        const BytePair e = big5_bytes(c.index, Big5Layout::eten);
        const BytePair h = big5_bytes(c.index, Big5Layout::hk);
        EXPECT_EQ(e.lead * 256 + e.trail, c.eten) << c.index;
        EXPECT_EQ(h.lead * 256 + h.trail, c.hk) << c.index;
    }
}

// Every code of each layout's coverage and every index round-trips.
TEST(CharCodes, RoundTripsOverWholeCoverage) {
    for (int i = 0; i < gb_slot_count; ++i) {
        const BytePair b = gb_bytes(i);
        ASSERT_EQ(gb_index(b.lead, b.trail), i);
        // Clearing the high bits turns 0xB0 0xA1 into the HZ pair 0x30 0x21, which must name the
        // same slot.
        ASSERT_EQ(hz_gb_index(b.lead & 0x7F, b.trail & 0x7F), i);
        ASSERT_EQ(qw_index(qw_digits(i).d), i);
    }
    for (int lead = 0xB0; lead <= 0xF7; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const BytePair b = gb_bytes(gb_index(lead, trail));
            ASSERT_EQ(b, (BytePair{uint8_t(lead), uint8_t(trail)}));
        }
    for (Big5Layout layout : {Big5Layout::eten, Big5Layout::hk}) {
        int seen = 0;
        for (int code = 0xA440; code <= 0xF9FE; ++code) {
            const int trail = code & 0xFF;
            if (!((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE))) continue;
            const bool level1 = code <= 0xC67E;
            const bool covered =
                level1 || (layout == Big5Layout::eten ? code >= 0xC940 : code >= 0xC6A1 && code <= 0xF77E);
            if (!covered) continue;
            const int index = big5_index(code >> 8, trail, layout);
            ASSERT_GE(index, 0);
            ASSERT_LT(index, big5_slot_count);
            const BytePair b = big5_bytes(index, layout);
            ASSERT_EQ(b.lead * 256 + b.trail, code) << std::hex << code;
            ++seen;
        }
        // Both level 2 ranges hold 7693 codes: 49 rows of 157 in eten; 94 codes of lead 0xC6, 48
        // full rows and 63 codes of 0xF7 in hk.
        EXPECT_EQ(seen, big5_slot_count);
        for (int i = 0; i < big5_slot_count; ++i) {
            const BytePair b = big5_bytes(i, layout);
            ASSERT_EQ(big5_index(b.lead, b.trail, layout), i);
        }
    }
}

}  // namespace
