// SPDX-License-Identifier: GPL-3.0-or-later
// phrasor -u: UTF-8 text gives the phrase lines that the same text in GB
// 2312 gives, byte for byte once converted (iconv the judge); without -u,
// UTF-8 text is told apart from GB text.
#include <gtest/gtest.h>

#include <random>

#include "common/char_codes.h"
#include "common/char_sets.h"
#include "common/unicode.h"
#include "phrasor/phrasor.h"
#include "tests/support/run_program.h"
#include "tests/support/test_bytes.h"
#include "tests/support/utf8_text.h"

namespace {

class PhrasorUtf8 : public ::testing::Test {
protected:
    // A wubi.dic with a key for most characters, some of them too short to
    // give a code: those phrases are said in warnings.
    static void SetUpTestSuite() {
        dir() = temp_dir();
        std::mt19937 rng(24);
        DictionaryBytes d(1, 4, '?');
        for (int i = 0; i < d.slots; ++i) {
            std::string key;
            for (std::size_t k = 0, n = rng() % 9 == 0 ? 1 : 4; k < n; ++k)
                key += "abcdefghijklmnopqrstuvwxy"[rng() % 25];
            d.slot(i, key);
        }
        write_file(dir() + "/wubi.dic", d.stored());
    }
    static std::string& dir() {
        static std::string d;
        return d;
    }
    static RunResult run(const std::vector<std::string>& args, const std::string& input) {
        return run_in_process(glyphora::phrasor::run_phrasor, args, input,
                              {"HZINPUTDIR=" + dir(), "SOURCE_DATE_EPOCH=0"});
    }
};

TEST_F(PhrasorUtf8, SameAsGbThroughIconv) {
    std::mt19937 rng(1);
    for (const auto& style : {"-c", "-n"}) {
        for (int round = 0; round < 4; ++round) {
            Utf8Sample sample = random_utf8_text(rng, glyphora::gb2312_set, 150000, true);
            if (round == 1) {
                sample.text += "#中文 comment\n中文*中文\n";
                sample.stand_in += "#中文 comment\n中文*中文\n";
            }
            const std::optional<std::string> coded = iconv_bytes("UTF-8", "GB2312", sample.stand_in);
            ASSERT_TRUE(coded);
            const RunResult reference = run({style}, *coded);
            ASSERT_EQ(reference.code, 0) << reference.err.substr(0, 200);
            const RunResult got = run({style, "-u"}, sample.text);
            EXPECT_EQ(got.code, 0);
            EXPECT_TRUE(got.out == *iconv_bytes("GB2312", "UTF-8", reference.out)) << style << " " << round;
            std::string warnings = reference.err;
            if (sample.outside > 0) {
                warnings += "Warning: " + std::to_string(sample.outside) +
                            " characters that GB 2312 cannot encode passed over, the first at line " +
                            std::to_string(sample.first_outside_line) + "\r\n";
            }
            if (sample.bad_bytes > 0) {
                warnings += "Warning: " + std::to_string(sample.bad_bytes) +
                            " bytes that are not UTF-8 passed over, the first at line " +
                            std::to_string(sample.first_bad_line) + "\r\n";
            }
            EXPECT_EQ(got.err, warnings) << style << " " << round;
        }
    }
}

TEST_F(PhrasorUtf8, WhatEndsAPhrase) {
    const auto key_of = [&](const std::string& utf8) {
        // The code letters a character's slot holds, read back from the file.
        const std::string dic = read_file(dir() + "/wubi.dic");
        const int index = glyphora::index_of_unicode(glyphora::gb2312_set, glyphora::next_utf8(utf8).code_point);
        return dic.substr(16 + static_cast<std::size_t>(index) * 4, 4);
    };
    const std::string a = key_of("中"), b = key_of("国");
    const std::string code = a.substr(0, 2) + b.substr(0, 2);
    // Each of these between two phrases of 中国 ends the first: a symbol,
    // a character outside GB 2312, a byte that is no UTF-8, a character cut
    // by the end of the line.
    for (const std::string& between :
         {std::string("，"), std::string("한"), std::string("\xFF"), std::string("\xE4\xB8\n")}) {
        const RunResult r = run({"-c", "-u"}, "中国" + between + "中国\n");
        if (a.size() == 4 && b.size() == 4) {
            EXPECT_EQ(r.out.substr(r.out.find("1970") + 6), code + "\t中国\r\n" + code + "\t中国\r\n") << between;
        }
        EXPECT_EQ(r.code, 0);
    }
    // -u counts after the style only; the style letter's rest is ignored.
    EXPECT_EQ(run({"-cu"}, "中国\n").out.find("中国"), std::string::npos);
    EXPECT_NE(run({"-n", "x", "-u"}, "中国\n").out.find("\t中国"), std::string::npos);
}

TEST_F(PhrasorUtf8, UnmarkedUtf8) {
    const std::string warning = "Warning: the input looks like UTF-8 text, not GB 2312; phrasor -u reads UTF-8\r\n";
    // Each "，a" reads as a GB character and a symbol: the run ends well.
    std::string eight, seven;
    for (int i = 0; i < 8; ++i) eight += "，a";
    seven = eight.substr(4);
    const struct {
        std::vector<std::string> args;
        std::string input, err;
        int code;
    } cases[] = {
        {{"-c"}, eight + "\n", warning, 0},
        {{"-c"}, seven + "\n", "", 0},
        {{"-c", "-u"}, eight + "\n", "", 0},
        // The usual end of UTF-8 read as GB text, and a hint after it when
        // that line is UTF-8 text.
        {{"-c"},
         "ab\n国中\n",
         "Error Unacceptable HZ code at line 1\r\nHint: line 1 is UTF-8 text; phrasor -u reads UTF-8\r\n",
         3},
        {{"-c"}, "\xB0\xA1\xB0\n", "Error Unacceptable HZ code at line 0\r\n", 3},
        {{"-c"}, "é国中\xFF\n", "Error Unacceptable HZ code at line 0\r\n", 3},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.args, c.input);
        EXPECT_EQ(r.err, c.err) << c.input;
        EXPECT_EQ(r.code, c.code) << c.input;
    }
}

}  // namespace
