// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/tables/code_book.h"

#include <gtest/gtest.h>

#include "common/unicode.h"

namespace {

using namespace glyphora;

std::uint32_t cp_of(std::string_view c) { return next_utf8(c).code_point; }

// A table of characters (some with two codes, one with a stem) and phrases.
struct Fixture {
    Table table;
    std::vector<TablePhrase> phrases;
    CodeBook book;

    void add(std::string_view code, std::string_view text, std::string_view stem = "") {
        TableEntry& e = add_entry(table, code, text, TableSection::dictionary);
        e.stem = table.keep_stem(stem);
    }

    std::string chosen(std::string_view c, CodeChoice choice, std::uint32_t before = 0, std::uint32_t after = 0) {
        std::vector<std::string_view> out;
        chosen_codes(book, *book.find(cp_of(c)), {cp_of(c), before, after}, choice, out);
        std::string joined;
        for (const std::string_view code : out) joined += (joined.empty() ? "" : ",") + std::string(code);
        return joined;
    }
};

TEST(CodeBook, WhichCodeOfACharacter) {
    Fixture f;
    f.add("ab", "甲");
    f.add("cd", "甲");  // the phrases show this one
    f.add("e", "乙");
    f.add("efgh", "乙");  // the longest, and the one the phrases show
    f.add("kl", "丙", "klmn");
    f.add("kl", "丙");
    f.add("zq", "长");
    f.add("cq", "长");
    f.add("bu", "部");
    f.add("cc", "城");
    f.add("x", "一");
    f.add("zzzz", "一");  // excluded by the pattern
    f.add(";abc", "一");  // begins with an invalid lead
    f.table.invalid_leads = ";";
    // Phrases: 甲乙 by Wubi's two-character case shows 甲 cdef; 部长 shows
    // 长 zq and 长城 cq, twice each way round.
    f.add("cdef", "甲乙");
    f.add("cdef", "甲乙");
    f.add("buzq", "部长");
    f.add("cqcc", "长城");
    f.add("cqcc", "长城");
    std::vector<ExcludePattern> excluded;
    excluded.push_back(compile_pattern("^z{4}$"));
    f.book = code_book_of_table(f.table, excluded, f.phrases);
    ASSERT_EQ(f.phrases.size(), 5u);
    learn_codes(f.book, wubi86_rule(), f.phrases);

    EXPECT_EQ(f.chosen("甲", CodeChoice::construct), "cd");
    EXPECT_EQ(f.chosen("甲", CodeChoice::longest), "ab");  // the first of the longest
    EXPECT_EQ(f.chosen("甲", CodeChoice::all), "ab,cd");
    EXPECT_EQ(f.chosen("乙", CodeChoice::construct), "efgh");
    EXPECT_EQ(f.chosen("丙", CodeChoice::construct), "klmn");  // the stem
    EXPECT_EQ(f.chosen("丙", CodeChoice::longest), "kl");
    EXPECT_EQ(f.chosen("一", CodeChoice::all), "x");
    // A character read two ways: its neighbour tells, else its own votes.
    EXPECT_EQ(f.chosen("长", CodeChoice::construct, cp_of("部"), phrase_edge), "zq");
    EXPECT_EQ(f.chosen("长", CodeChoice::construct, phrase_edge, cp_of("城")), "cq");
    EXPECT_EQ(f.chosen("长", CodeChoice::construct), "cq");
    // At the end of a phrase, after a character never seen beside it: the
    // votes of its place there.
    EXPECT_EQ(f.chosen("长", CodeChoice::construct, cp_of("甲"), phrase_edge), "zq");
}

// A character read two ways, in a phrase neither its neighbour nor its
// place tells: the phrase's reading does, where the readings give it.
TEST(CodeBook, TheReadingTellsWhereTheNeighboursDoNot) {
    Fixture f;
    f.add("zq", "长");
    f.add("cq", "长");
    f.add("bu", "部");
    f.add("yy", "延");
    f.add("cc", "城");
    f.add("jj", "家");
    // At the end of a phrase 长 is read chang twice, zhang once.
    f.add("buzq", "部长");
    f.add("yycq", "延长");
    f.add("yycq", "延长");
    f.add("cqcc", "长城");
    f.book = code_book_of_table(f.table, {}, f.phrases);
    Table read;
    for (const auto& [text, syllables] : std::vector<std::pair<std::string_view, std::string_view>>{
             {"部长", "bu zhang"},
             {"延长", " yan  chang "},
             {"长城", "chang cheng"},
             {"家长", "jia zhang"},
             {"长", "zhang"},          // one character: no phrase
             {"城长", "cheng"},        // a syllable short
             {"部长", "bu chang"}}) {  // the first reading counts
        add_entry(read, syllables, text, TableSection::dictionary);
    }
    PhraseReadings readings;
    take_readings(readings, std::move(read));
    ASSERT_EQ(readings.phrases.size(), 4u);
    EXPECT_EQ(reading_of(readings, "城长", 2), nullptr);
    EXPECT_EQ(reading_of(readings, "长", 1), nullptr);
    EXPECT_EQ(reading_of(readings, "部长", 3), nullptr);  // not of as many characters
    const std::uint32_t* jia_zhang = reading_of(readings, "家长", 2);
    ASSERT_NE(jia_zhang, nullptr);
    EXPECT_EQ(jia_zhang[1], reading_of(readings, "部长", 2)[1]);
    EXPECT_NE(jia_zhang[1], reading_of(readings, "延长", 2)[1]);

    const auto chosen = [&](std::uint32_t syllable) {
        return std::string(chosen_code(f.book, *f.book.find(cp_of("长")),
                                       {cp_of("长"), cp_of("家"), phrase_edge, syllable}, CodeChoice::construct));
    };
    learn_codes(f.book, wubi86_rule(), f.phrases);
    EXPECT_EQ(chosen(jia_zhang[1]), "cq");  // without the readings learned: the place's votes
    f.phrases.clear();
    f.book = code_book_of_table(f.table, {}, f.phrases);
    learn_codes(f.book, wubi86_rule(), f.phrases, &readings);
    EXPECT_EQ(chosen(jia_zhang[1]), "zq");
    EXPECT_EQ(chosen(0), "cq");  // a phrase the readings do not give
    // The neighbour's votes still tell where no reading's votes do.
    EXPECT_EQ(std::string(chosen_code(f.book, *f.book.find(cp_of("长")), {cp_of("长"), cp_of("部"), phrase_edge, 0},
                                      CodeChoice::construct)),
              "zq");
}

TEST(CodeBook, EveryCombinationEachCodeOnce) {
    const std::vector<RuleCase> rule = wubi86_rule();
    std::vector<std::string> out;
    phrase_codes(rule, {{"abcd", "abxx"}, {"efgh", "efyy"}}, out);
    EXPECT_EQ(out, (std::vector<std::string>{"abef"}));  // four combinations, one code
    phrase_codes(rule, {{"abcd", "wxyz"}, {"efgh", "mnop"}}, out);
    EXPECT_EQ(out, (std::vector<std::string>{"abef", "abmn", "wxef", "wxmn"}));
    // Many candidates: at most most_phrase_codes codes.
    std::vector<std::string_view> many;
    static const std::string letters = "abcdefghijklmnopqrstuvwxy";
    std::vector<std::string> keys;
    for (const char a : letters) keys.push_back(std::string(1, a) + "q");
    for (const std::string& k : keys) many.push_back(k);
    phrase_codes(rule, {many, many}, out);
    EXPECT_EQ(out.size(), most_phrase_codes);
}

}  // namespace
