// SPDX-License-Identifier: GPL-3.0-or-later
// Text given in another set than the one it is read in: GB 2312 or Big5
// text given -u, Big5-HKSCS text read as Big5, GBK text read as GB 2312,
// Big5 text read as GB 2312. The warning names the set the codes at its
// start are in and the option that reads it; text read right gets none.
#include <gtest/gtest.h>

#include "common/char_sets.h"
#include "common/unicode.h"
#include "lexitor/lexitor.h"
#include "phrasor/phrasor.h"
#include "tests/support/run_program.h"

namespace {

using glyphora::CharIndex;

// n codes of the set (characters with a Unicode mapping, trail bytes every
// set has: 0x40..0x7E, 0xA1..0xFE) whose lead lies in [first_lead,
// last_lead], and that the other set, if given, does not hold.
std::string codes_of(const glyphora::CharSet& set, int n, int first_lead, int last_lead,
                     const glyphora::CharSet* not_in = nullptr) {
    // If the leads run out before n codes are found, the text is shorter than asked, and the
    // counts of 200 and 150 in the expected warnings no longer hold.
    std::string text;
    for (int lead = first_lead; lead <= last_lead && n > 0; ++lead) {
        // Steps of 3 spread the codes over more leads: 0x40 to 0x7C gives 21 trails and 0xA3 to
        // 0xFD another 31, so a lead yields 52 codes at most. GB 2312 has only the high trails, so
        // 200 of its codes take seven leads.
        for (int trail = 0x40; trail <= 0xFE && n > 0; trail += 3) {
            const auto l = static_cast<std::uint8_t>(lead), t = static_cast<std::uint8_t>(trail);
            if (trail > 0x7E && trail < 0xA1) continue;
            const int index = glyphora::table_slot(set, l, t);
            // The index is tested for a negative value, meaning no slot, before the cast hands it
            // to unicode_of.
            if (!glyphora::table_accepts(set, l, t) || index < 0 ||
                glyphora::unicode_of(set, static_cast<CharIndex>(index)) == 0)
                continue;
            // The other set holds a code only if it both accepts the bytes and has a slot for
            // them.
            if (not_in != nullptr && glyphora::table_accepts(*not_in, l, t) && glyphora::table_slot(*not_in, l, t) >= 0)
                continue;
            text += static_cast<char>(lead);
            text += static_cast<char>(trail);
            --n;
        }
    }
    return text;
}

std::string utf8_of_gb(const std::string& gb) {
    std::string text;
    // The bound leaves out an odd last byte, which is the newline the GB text below ends in: 401
    // bytes give 200 characters and no newline.
    for (std::size_t i = 0; i + 1 < gb.size(); i += 2) {
        // The casts keep bytes above 0x7F from turning negative where char is signed. The index is
        // not checked, so gb must hold only codes with a slot, as codes_of returns them.
        const int index = glyphora::table_slot(glyphora::gb2312_set, static_cast<std::uint8_t>(gb[i]),
                                               static_cast<std::uint8_t>(gb[i + 1]));
        glyphora::append_utf8(text, glyphora::unicode_of(glyphora::gb2312_set, static_cast<CharIndex>(index)));
    }
    return text;
}

TEST(TextOfAnotherSet, NamedWithTheOptionThatReadsIt) {
    const std::string gb = codes_of(glyphora::gb2312_set, 200, 0xB0, 0xD6) + "\n";
    const std::string big5 = codes_of(glyphora::big5_eten_set, 200, 0xA4, 0xC5) + "\n";
    // The last 50 codes are ones Big5 lacks, which makes the counts 200 for Big5-HKSCS and 150 for
    // Big5. Without not_in, codes that both sets hold could slip in and raise the second count.
    const std::string hkscs = codes_of(glyphora::big5_eten_set, 150, 0xA4, 0xC5) +
                              codes_of(glyphora::big5_hkscs_set, 50, 0x87, 0xA0, &glyphora::big5_eten_set) + "\n";
    // No not_in is needed here: leads 0x81 to 0xA0 lie below 0xA1, the first lead of GB 2312.
    const std::string gbk =
        codes_of(glyphora::gb2312_set, 150, 0xB0, 0xD6) + codes_of(glyphora::gbk_set, 50, 0x81, 0xA0) + "\n";
    const std::string dicts = GLYPHORA_DICT_DIR;
    const Env env{"HZINPUTDIR=" + dicts, "SOURCE_DATE_EPOCH=0"};
    const struct {
        const char* name;
        bool phrasor;
        std::vector<std::string> args;
        std::string input;
        std::string said;  // a line of standard error; empty: no set is named
    } cases[] = {
        {"GB 2312 text given -u",
         false,
         {"-ig", "-owubi.dic", "-u"},
         gb,
         "Warning: the input looks like GB 2312 text, not UTF-8 (200 of the 200 codes are characters of GB 2312): "
         "without -u, lexitor -ig reads it\r\n"},
        {"Big5 text given -u",
         false,
         {"-ib", "-ocangjie.dic", "-u"},
         big5,
         "Warning: the input looks like Big5 text, not UTF-8 (200 of the 200 codes are characters of Big5): without "
         "-u, lexitor -ib reads it\r\n"},
        {"Big5-HKSCS text read as Big5",
         false,
         {"-ib", "-ocangjie.dic"},
         hkscs,
         "Warning: the input looks like Big5-HKSCS text (200 of the 200 codes are characters of Big5-HKSCS, 150 of "
         "Big5): codes that are no characters of Big5 are passed over; lexitor -is reads them\r\n"},
        {"GBK text read as GB 2312",
         false,
         {"-ig", "-owubi.dic"},
         gbk,
         "Warning: the input looks like GBK text (200 of the 200 codes are characters of GBK, 150 of GB 2312): codes "
         "that are no characters of GB 2312 are passed over; lexitor -ik reads them\r\n"},
        {"Big5 text read as GB 2312", false, {"-ig", "-owubi.dic"}, big5, "Warning: the input looks like Big5 text ("},
        {"GB 2312 text read as GB 2312", false, {"-ig", "-owubi.dic"}, gb, ""},
        {"Big5 text read as Big5", false, {"-ib", "-ocangjie.dic"}, big5, ""},
        {"UTF-8 text given -u", false, {"-ig", "-owubi.dic", "-u"}, utf8_of_gb(gb), ""},
        {"phrasor: GB 2312 text given -u",
         true,
         {"-c", "-u"},
         gb,
         "Warning: the input looks like GB 2312 text, not UTF-8 (200 of the 200 codes are characters of GB 2312): "
         "without -u, phrasor reads it\r\n"},
        {"phrasor: Big5 text given -u",
         true,
         {"-c", "-u"},
         big5,
         "Warning: the input looks like Big5 text, not UTF-8 (200 of the 200 codes are characters of Big5): phrasor "
         "reads GB 2312 text, and UTF-8 with -u\r\n"},
        {"phrasor: UTF-8 text given -u", true, {"-c", "-u"}, utf8_of_gb(gb), ""},
    };
    for (const auto& c : cases) {
        const RunResult r = c.phrasor ? run_in_process(glyphora::phrasor::run_phrasor, c.args, c.input, env)
                                      : run_in_process(glyphora::lexitor::run_lexitor, c.args, c.input, env);
        // Text in another set brings a warning, not a failure: each run must end with code 0.
        EXPECT_EQ(r.code, 0) << c.name << ": " << r.err;
        if (c.said.empty()) {
            // The warnings expected above share the words "looks like", so their absence shows
            // that no set was named; other messages may stand.
            EXPECT_EQ(r.err.find("looks like"), std::string::npos) << c.name << ": " << r.err;
        } else {
            // A search, not a comparison: for Big5 text read as GB 2312 the case gives just the
            // start of the warning, without its counts.
            EXPECT_NE(r.err.find(c.said), std::string::npos) << c.name << ": " << r.err;
        }
    }
}

}  // namespace
