// SPDX-License-Identifier: GPL-3.0-or-later
// -u: UTF-8 text in and out gives what the same text in the set's own codes
// gives, byte for byte once converted, with iconv as the judge of both
// conversions; what UTF-8 text cannot give is counted in warnings.
#include <gtest/gtest.h>

#include <random>

#include "common/char_sets.h"
#include "common/unicode.h"
#include "lexitor/options.h"
#include "tabulon/tabulon.h"
#include "tests/lexitor/lexitor_test_support.h"
#include "tests/support/utf8_text.h"

namespace {

using glyphora::CharIndex;

class Utf8Text : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir() = temp_dir();
        std::mt19937 rng(23);
        // No keys for the slots that name no character (no code point, or
        // an ETen extension that iconv gives another code): text has none
        // of them, and key output would write them as U+FFFD where the
        // conversion of their codes drops them.
        for (const int base : {1, 2, 3, 4}) {
            const glyphora::CharSet& set = glyphora::char_set(
                *glyphora::char_set_of_base(static_cast<std::uint8_t>(base), glyphora::Big5Layout::eten));
            DictionaryBytes d(base, 4, '?', set.slot_count);
            for (int i = 0; i < d.slots; ++i) {
                const glyphora::BytePair b = glyphora::bytes_of(set, static_cast<CharIndex>(i));
                if (glyphora::unicode_of(set, static_cast<CharIndex>(i)) == 0 ||
                    (base == 2 && b.lead * 256 + b.trail >= 0xF9D6))
                    continue;
                std::string key;
                for (std::size_t k = 0, n = rng() % 5; k < n; ++k) key += "abcd"[rng() % 4];
                d.slot(i, key);
            }
            write_file(dir() + "/" + "gbks"[base - 1] + ".dic", d.stored());
        }
    }
    static std::string& dir() {
        static std::string d;
        return d;
    }
    static RunResult run(const std::vector<std::string>& args, const std::string& input) {
        return lexitor(args, input, {"HZINPUTDIR=" + dir()});
    }
};

// The line ends go: a UTF-8 line is written after fewer characters.
std::string joined(std::string s) {
    std::erase(s, '\r');
    std::erase(s, '\n');
    return s;
}

// Where two outputs part, for the failure message.
std::string first_difference(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    const std::size_t from = i < 30 ? 0 : i - 30;
    return "at byte " + std::to_string(i) + " of " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
           ": [" + a.substr(from, 60) + "] against [" + b.substr(from, 60) + "]";
}

std::string ascii_keys(std::mt19937& rng, std::size_t size, bool wild) {
    std::string s;
    while (s.size() < size) {
        const unsigned pick = rng() % 20;
        if (pick == 0) {
            s += '\n';
        } else if (pick < 4) {
            s += ' ';
        } else if (pick == 4) {
            s += "中，\xC3\xA9😀";  // text between keys, passed over
        } else {
            const std::string_view letters = wild ? "abcd??" : "abcd";
            s += letters[rng() % letters.size()];
        }
    }
    return s + "\n";
}

std::string quwei_digits(std::mt19937& rng, std::size_t size) {
    std::string s;
    while (s.size() < size) {
        const auto i = static_cast<CharIndex>(rng() % glyphora::gb_slot_count);
        if (glyphora::unicode_of(glyphora::gb2312_set, i) == 0) continue;  // no character
        const glyphora::QwDigits d = glyphora::qw_digits(i);
        s += std::string(d.d, 4);
        s += rng() % 8 == 0 ? "\n" : rng() % 9 == 0 ? "国" : " ";
    }
    return s + "\n";
}

TEST_F(Utf8Text, SameAsTheSetsCodesThroughIconv) {
    struct Case {
        std::vector<std::string> args;
        const char* input;  // "text", "keys", "wild keys", "quwei"
        const glyphora::CharSet* set;
        const char* charset;
    };
    const Case cases[] = {
        {{"-ig", "-oq"}, "text", &glyphora::gb2312_set, "GB2312"},
        {{"-ig", "-og.dic"}, "text", &glyphora::gb2312_set, "GB2312"},
        {{"-iq", "-og"}, "quwei", &glyphora::gb2312_set, "GB2312"},
        {{"-ig.dic", "-og"}, "keys", &glyphora::gb2312_set, "GB2312"},
        {{"-ig.dic", "-oq"}, "keys", &glyphora::gb2312_set, "GB2312"},
        {{"-ig.dic", "-ow"}, "wild keys", &glyphora::gb2312_set, "GB2312"},
        {{"-ig.dic", "-og.dic"}, "keys", &glyphora::gb2312_set, "GB2312"},
        {{"-ib", "-ob.dic"}, "text", &glyphora::big5_eten_set, "BIG5"},
        {{"-ib.dic", "-ob"}, "keys", &glyphora::big5_eten_set, "BIG5"},
        {{"-ib.dic", "-ow"}, "wild keys", &glyphora::big5_eten_set, "BIG5"},
        {{"-ik", "-ok.dic"}, "text", &glyphora::gbk_set, "GBK"},
        {{"-ik.dic", "-ok"}, "keys", &glyphora::gbk_set, "GBK"},
        {{"-is", "-os.dic"}, "text", &glyphora::big5_hkscs_set, "BIG5-HKSCS"},
        {{"-is.dic", "-os"}, "keys", &glyphora::big5_hkscs_set, "BIG5-HKSCS"},
        {{"-is.dic", "-ow"}, "wild keys", &glyphora::big5_hkscs_set, "BIG5-HKSCS"},
    };
    std::mt19937 rng(1);
    for (const Case& c : cases) {
        std::string what;
        for (const std::string& a : c.args) what += a + " ";
        const std::string kind = c.input;
        Utf8Sample sample;
        if (kind == "text") {
            sample = random_utf8_text(rng, *c.set, 200000, true);
        } else if (kind == "quwei") {
            sample.text = quwei_digits(rng, 50000);
        } else {
            sample.text = ascii_keys(rng, 30000, kind == "wild keys");
        }
        const std::optional<std::string> coded = iconv_bytes("UTF-8", c.charset, sample.text);
        ASSERT_TRUE(coded) << "iconv";
        const RunResult reference = run(c.args, *coded);
        std::vector<std::string> args = c.args;
        args.push_back("-u");
        const RunResult got = run(args, sample.text);
        ASSERT_EQ(reference.code, 0) << what << reference.err;
        EXPECT_EQ(got.code, 0) << what;
        const std::optional<std::string> back = iconv_bytes(c.charset, "UTF-8", reference.out);
        ASSERT_TRUE(back);
        EXPECT_FALSE(back->empty()) << what;
        EXPECT_TRUE(joined(got.out) == joined(*back)) << what << first_difference(joined(got.out), joined(*back));
        // Lines break after at least as many bytes, so never fewer of them.
        EXPECT_GE(std::count(got.out.begin(), got.out.end(), '\n'), std::count(back->begin(), back->end(), '\n'))
            << what;
        std::string warnings;
        if (sample.outside > 0) {
            warnings += "Warning: " + std::to_string(sample.outside) + " characters that " + c.set->name +
                        " cannot encode passed over, the first at line " + std::to_string(sample.first_outside_line) +
                        "\r\n";
        }
        if (sample.bad_bytes > 0) {
            warnings += "Warning: " + std::to_string(sample.bad_bytes) +
                        " bytes that are not UTF-8 passed over, the first at line " +
                        std::to_string(sample.first_bad_line) + "\r\n";
        }
        EXPECT_EQ(got.err, warnings) << what;
    }
}

// Lines of a few characters, so that no line breaks: the same bytes, line
// ends and all. With -h, Big5 in the HK order, converted by the set's own
// tables (iconv knows no HK order).
TEST_F(Utf8Text, ShortLinesByteForByte) {
    std::mt19937 rng(2);
    const auto hk_codes = [](const std::string& utf8) {
        std::string out;
        for (std::size_t i = 0; i < utf8.size();) {
            const glyphora::Utf8Char c = glyphora::next_utf8(std::string_view(utf8).substr(i));
            i += c.length;
            const int index = glyphora::index_of_unicode(glyphora::big5_hk_set, c.code_point);
            if (c.code_point < 0x80) {
                out += static_cast<char>(c.code_point);
            } else if (index >= 0) {
                const glyphora::BytePair b = glyphora::bytes_of(glyphora::big5_hk_set, static_cast<CharIndex>(index));
                out += {static_cast<char>(b.lead), static_cast<char>(b.trail)};
            }
        }
        return out;
    };
    const auto hk_text = [](const std::string& codes) {
        std::string out;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const auto lead = static_cast<std::uint8_t>(codes[i]);
            if (lead < 0x80) {
                out += codes[i];
                continue;
            }
            const auto trail = static_cast<std::uint8_t>(codes[++i]);
            glyphora::append_utf8(out,
                                  glyphora::unicode_of(glyphora::big5_hk_set,
                                                       glyphora::big5_index(lead, trail, glyphora::Big5Layout::hk)));
        }
        return out;
    };
    for (const auto& [args, set] :
         {std::pair{std::vector<std::string>{"-ig", "-og.dic"}, &glyphora::gb2312_set},
          std::pair{std::vector<std::string>{"-ib", "-ob.dic"}, &glyphora::big5_eten_set},
          std::pair{std::vector<std::string>{"-ib", "-ob.dic", "-h"}, &glyphora::big5_hk_set}}) {
        const Utf8Sample sample = random_utf8_text(rng, *set, 20000, false, true);
        const bool hk = set == &glyphora::big5_hk_set;
        const std::string charset = set == &glyphora::gb2312_set ? "GB2312" : "BIG5";
        const std::string coded = hk ? hk_codes(sample.text) : *iconv_bytes("UTF-8", charset, sample.text);
        const RunResult reference = run(args, coded);
        std::vector<std::string> with_u = args;
        with_u.push_back("-u");
        const RunResult got = run(with_u, sample.text);
        const std::string back = hk ? hk_text(reference.out) : *iconv_bytes(charset, "UTF-8", reference.out);
        EXPECT_FALSE(back.empty());
        EXPECT_TRUE(got.out == back) << args.back() << first_difference(got.out, back);
        expect_result(got, got.out, "", 0, args.back());
    }
}

TEST_F(Utf8Text, EdgeCases) {
    const std::string zhong = "中";  // GB 0xD6D0, QuWei 5448
    std::string many;
    for (int i = 0; i < 23; ++i) many += zhong;
    std::string nine;
    for (int i = 0; i < 9; ++i) nine += zhong + "5448 ";
    std::string five;
    for (int i = 0; i < 5; ++i) five += zhong + "5448 ";
    DictionaryBytes odd(1, 4, '?');
    odd.slot(glyphora::gb_index(0xD7, 0xFA), "zz");  // a slot that names no character
    write_file(dir() + "/odd.dic", odd.stored());
    const struct {
        std::vector<std::string> args;
        std::string input, out, err;
        int code;
    } cases[] = {
        // Entries of 8 bytes: nine make a line of 72 bytes, where GB codes
        // would take ten.
        {{"-ig", "-oq", "-u"}, many + "\n", nine + "\r\n" + nine + "\r\n" + five + "\r\n", "", 0},
        // A character cut by the end of the line, and by the end of the input.
        {{"-ig", "-oq", "-u"},
         "\xE4\xB8\n\xE4",
         "",
         "Warning: 3 bytes that are not UTF-8 passed over, the first at line 0\r\n",
         0},
        // A character of four bytes outside the set; a symbol passes silently.
        {{"-ig", "-oq", "-u"},
         "😀，中\n",
         zhong + "5448 \r\n",
         "Warning: 1 character that GB 2312 cannot encode passed over, at line 0\r\n",
         0},
        {{"-iq", "-og", "-u"}, "5448 1601\n", "5448" + zhong + " 1601啊 \r\n", "", 0},
        // Without a code point, a slot is written as U+FFFD.
        {{"-iodd.dic", "-og", "-u"}, "zz\n", "zz\xEF\xBF\xBD \r\n", "", 0},
        // -u changes no other rule of the command line.
        {{"-ib", "-oq", "-u"}, "中\n", "", "Please keep the same encoding base GB or BIG5!\r\n", 1},
    };
    for (const auto& c : cases) {
        expect_result(run(c.args, c.input), c.out, c.err, c.code, c.input);
    }
    // HZ is a form of GB codes: no UTF-8 text with it.
    const std::string usage = crlf(glyphora::lexitor::usage_text());
    const std::string with_hz = "-u and -h cannot go together with GB text: HZ is no UTF-8\r\n";
    const struct {
        std::vector<std::string> args;
        std::string first_line;  // before the usage
    } refused[] = {
        {{"-ig", "-oq", "-u", "-h"}, with_hz},
        {{"-iq", "-og", "-h", "-u"}, with_hz},
        {{"-ig.dic", "-ow", "-u", "-h"}, with_hz},
        {{"-u"}, "No -i: the input mode is missing\r\n"},
        {{"-ig", "-oq", "-ux"}, "Bad argument '-ux': no such option\r\n"},
    };
    for (const auto& c : refused) expect_result(run(c.args, zhong), "", c.first_line + usage, 1, c.args.back());
    EXPECT_EQ(run({"-ib.dic", "-ow", "-u", "-h"}, "a\n").code, 0);
}

// GB or Big5 text that is UTF-8 after all: one warning at the end of a run
// that ends well, from eight characters of three or four bytes on.
TEST_F(Utf8Text, UnmarkedUtf8Warns) {
    std::string eight, seven;
    for (int i = 0; i < 8; ++i) eight += i % 2 ? "国" : "😀";
    seven = eight.substr(3);
    const std::string gb_warning = "Warning: the input looks like UTF-8 text, not GB 2312; lexitor -u reads UTF-8\r\n";
    const struct {
        std::vector<std::string> args;
        std::string input;
        bool warns;
    } cases[] = {
        {{"-ig", "-oq"}, "ab " + eight + "\n", true},
        {{"-ig", "-oq"}, seven + "\n", false},
        {{"-ig", "-oq"}, eight + "\xB0\xA1", false},  // a GB character ends it
        {{"-ib", "-ob.dic"}, eight, true},
        {{"-ig", "-oq", "-h"}, eight, false},  // HZ text
        {{"-ig", "-oq", "-u"}, eight, false},
        {{"-ig.dic", "-og"}, eight, false},  // keys
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.args, c.input);
        EXPECT_EQ(r.code, 0);
        const std::string warning =
            c.args[0] == "-ib" ? "Warning: the input looks like UTF-8 text, not Big5; lexitor -u reads UTF-8\r\n"
                               : gb_warning;
        EXPECT_EQ(r.err.find(warning) != std::string::npos, c.warns) << c.args[0] << " " << c.input << ": " << r.err;
    }
    // Cut by the ends of pieces: a line longer than a read block.
    std::string longer;
    while (longer.size() < 300000) longer += "国a";
    EXPECT_EQ(run({"-ig", "-oq"}, longer + "\n").err, gb_warning);
}

// Two faults of -u: QuWei numbers read as UTF-8 on the path of lines that
// may hold a 0x0A (a key with an escaped line feed), and the four HKSCS
// codes that are a letter and a combining mark written as U+FFFD.
TEST_F(Utf8Text, QuWeiWithNewlineKeysAndTwoCodePointCharacters) {
    const std::string nl =
        run_in_process(glyphora::tabulon::run_tabulon, {"-mg"}, "BEGINDICTIONARY\na\\012 \xB0\xA2\n").out;
    write_file(dir() + "/nl.dic", nl);
    const std::string hk = run_in_process(glyphora::tabulon::run_tabulon, {"-ms"},
                                          "BEGINDICTIONARY\nab \x88\x62\x88\x64\nb \x88\xA3\x88\xA5\n")
                               .out;
    write_file(dir() + "/hk2.dic", hk);
    const struct {
        std::vector<std::string> args;
        std::string input, out;
    } cases[] = {
        // 1601 is B0A1, 1602 B0A2 (keyed "a" and a line feed).
        {{"-iq", "-onl.dic", "-u"},
         "1601 1602\n",
         "1601\xE5\x95\x8A 1602\xE9\x98\xBF"
         "a\r\n \r\n"},
        {{"-iq", "-onl.dic"},
         "1601 1602\n",
         "1601\xB0\xA1 1602\xB0\xA2"
         "a\r\n \r\n"},
        // U+00CA and U+00EA with a macron (U+0304) or a caron (U+030C).
        {{"-ihk2.dic", "-os", "-u"},
         "ab b\n",
         "ab\xC3\x8A\xCC\x84 \xC3\x8A\xCC\x8C b\xC3\xAA\xCC\x84 \xC3\xAA\xCC\x8C \r\n"},
    };
    for (const auto& c : cases) expect_result(run(c.args, c.input), c.out, "", 0, c.args[0] + " " + c.args[1]);
}

}  // namespace
