// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/tables/phrase_rule.h"

#include <gtest/gtest.h>

namespace {

using glyphora::parse_rule;
using glyphora::parse_rule_text;
using glyphora::phrase_code_of;
using glyphora::PhraseRule;
using glyphora::rule_in;
using glyphora::RuleCase;
using glyphora::RuleGrammar;

// One rule in the three grammars: each reads to the same cases, and each
// is written back from the others as it stands.
TEST(PhraseRule, OneRuleInEveryGrammar) {
    const struct {
        const char* name;
        PhraseRule fcitx, ibus, rime;
    } rules[] = {
        {"Wubi 86",
         {RuleGrammar::fcitx, {"e2=p11+p12+p21+p22", "e3=p11+p21+p31+p32", "a4=p11+p21+p31+n11"}},
         {RuleGrammar::ibus, {"ce2:p11+p12+p21+p22;ce3:p11+p21+p31+p32;ca4:p11+p21+p31+p-11"}},
         {RuleGrammar::rime,
          {"length_equal: 2, formula: AaAbBaBb", "length_equal: 3, formula: AaBaCaCb",
           "length_in_range: [4, 10], formula: AaBaCaZa"}}},
        {"from the second to last character",
         {RuleGrammar::fcitx, {"e2=p11+n21"}},
         {RuleGrammar::ibus, {"ce2:p11+p-21"}},
         {RuleGrammar::rime, {"length_equal: 2, formula: AaYa"}}},
    };
    for (const auto& r : rules) {
        std::string why;
        const auto from_fcitx = parse_rule(r.fcitx, why);
        const auto from_ibus = parse_rule(r.ibus, why);
        const auto from_rime = parse_rule(r.rime, why);
        ASSERT_TRUE(from_fcitx && from_ibus && from_rime) << r.name << ": " << why;
        EXPECT_EQ(*from_fcitx, *from_ibus) << r.name;
        EXPECT_EQ(*from_fcitx, *from_rime) << r.name;
        for (const auto* cases : {&*from_fcitx, &*from_ibus, &*from_rime}) {
            std::string lost;
            EXPECT_EQ(rule_in(RuleGrammar::fcitx, *cases, lost).lines, r.fcitx.lines) << r.name;
            EXPECT_EQ(rule_in(RuleGrammar::ibus, *cases, lost).lines, r.ibus.lines) << r.name;
            EXPECT_EQ(rule_in(RuleGrammar::rime, *cases, lost).lines, r.rime.lines) << r.name;
            EXPECT_EQ(lost, "") << r.name;
        }
    }
}

// What a grammar cannot say is named; a rule that is none is refused.
TEST(PhraseRule, WhatAGrammarCannotSay) {
    std::string why, lost;
    // Rime counts the letters of a code from its end (z: the last); fcitx5
    // and ibus-table count them from the first only.
    const auto last_letter = parse_rule({RuleGrammar::rime, {"length_equal: 2, formula: AaAzBaBb"}}, why);
    ASSERT_TRUE(last_letter);
    EXPECT_TRUE(rule_in(RuleGrammar::fcitx, *last_letter, lost).lines.empty());
    EXPECT_EQ(lost, "a case for 2 characters (a letter counted from the end of a code)");
    // A range with another bound than Rime's own reads as "4 or more".
    lost.clear();
    const auto range = parse_rule({RuleGrammar::rime, {"length_in_range: [4, 6], formula: AaBaCaZa"}}, why);
    ASSERT_TRUE(range);
    EXPECT_EQ(rule_in(RuleGrammar::fcitx, *range, lost).lines, std::vector<std::string>{"a4=p11+p21+p31+n11"});
    EXPECT_EQ(lost, "the bound 6 of the case for 4 characters and more");
    for (const PhraseRule& bad : {PhraseRule{RuleGrammar::fcitx, {"e2=q11"}}, PhraseRule{RuleGrammar::fcitx, {"x"}},
                                  PhraseRule{RuleGrammar::ibus, {"ce2:p11;zz"}},
                                  PhraseRule{RuleGrammar::rime, {"length_equal: 2, formula: Aa1"}},
                                  PhraseRule{RuleGrammar::fcitx, {"e2=p01+p11"}}}) {
        why.clear();
        EXPECT_FALSE(parse_rule(bad, why)) << bad.lines[0];
        EXPECT_NE(why.find("is none of its grammar"), std::string::npos) << bad.lines[0];
    }
}

// A rule as -r gives it, in each grammar, is Wubi 86's, and gives the codes
// Wubi 86 gives: two characters their first two letters each, three the
// first letter of each and the third's second, four and more the first
// letters of the first three and the last.
TEST(PhraseRule, RuleTextInAnyGrammarGivesTheSameCodes) {
    const char* const texts[] = {
        "e2=p11+p12+p21+p22;e3=p11+p21+p31+p32;a4=p11+p21+p31+n11",
        "e2=p11+p12+p21+p22 e3=p11+p21+p31+p32\na4=p11+p21+p31+n11",
        "ce2:p11+p12+p21+p22;ce3:p11+p21+p31+p32;ca4:p11+p21+p31+p-11",
        "AaAbBaBb;AaBaCaCb;AaBaCaZa",
        "length_equal: 2, formula: AaAbBaBb; length_equal: 3, formula: AaBaCaCb;"
        "length_in_range: [4, 10], formula: AaBaCaZa",
    };
    const struct {
        std::vector<std::string_view> codes;
        std::string want;
    } phrases[] = {
        {{"abcd", "efgh"}, "abef"},
        {{"abcd", "efgh", "ijkl"}, "aeij"},
        {{"abcd", "efgh", "ijkl", "mnop"}, "aeim"},
        {{"abcd", "efgh", "ijkl", "mnop", "qrst"}, "aeiq"},
        // A letter a code has not is passed over: the code is shorter.
        {{"a", "efgh"}, "aef"},
        {{"abcd", "efgh", "i"}, "aei"},
        {{"abcd"}, ""},  // no case for one character
    };
    for (const char* text : texts) {
        std::string why;
        const std::optional<std::vector<RuleCase>> cases = parse_rule_text(text, why);
        ASSERT_TRUE(cases) << text << ": " << why;
        EXPECT_EQ(*cases, glyphora::wubi86_rule()) << text;
        for (const auto& p : phrases) EXPECT_EQ(phrase_code_of(*cases, p.codes), p.want) << text << " " << p.want;
        // Written in each grammar and read again: the same rule.
        for (const RuleGrammar g : {RuleGrammar::fcitx, RuleGrammar::ibus, RuleGrammar::rime}) {
            std::string lost;
            const auto again = parse_rule(rule_in(g, *cases, lost), why);
            ASSERT_TRUE(again) << why;
            EXPECT_EQ(*again, *cases);
        }
    }
    // Cases are tried in order, the first whose length fits; p00 holds a
    // place and gives no letter.
    std::string why;
    const auto placeholder = parse_rule_text("e2=p11+p00+p21;a2=p12+p22", why);
    ASSERT_TRUE(placeholder) << why;
    EXPECT_EQ(phrase_code_of(*placeholder, {"abcd", "efgh"}), "ae");
    EXPECT_EQ(phrase_code_of(*placeholder, {"abcd", "efgh", "ijkl"}), "bf");
    std::string lost;
    EXPECT_EQ(rule_in(RuleGrammar::fcitx, *placeholder, lost).lines,
              (std::vector<std::string>{"e2=p11+p00+p21", "a2=p12+p22"}));
    EXPECT_EQ(rule_in(RuleGrammar::ibus, *placeholder, lost).lines,
              std::vector<std::string>{"ce2:p11+p00+p21;ca2:p12+p22"});
    EXPECT_EQ(lost, "");
    // fcitx5's letter from the end of a code (newer libime): Cangjie's rule,
    // which Rime says with its small z.
    const auto cangjie = parse_rule_text("e2=p11+p1z+p21+p2z", why);
    const auto rime_cangjie = parse_rule_text("length_equal: 2, formula: AaAzBaBz", why);
    ASSERT_TRUE(cangjie && rime_cangjie) << why;
    EXPECT_EQ(*cangjie, *rime_cangjie);
    EXPECT_EQ(phrase_code_of(*cangjie, {"abcd", "efg"}), "adeg");
    for (const char* bad : {"", " ; ", "e2=q11", "xyz", "ce2:p11+zz", "ce2:p1z"}) {
        why.clear();
        EXPECT_FALSE(parse_rule_text(bad, why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
}

}  // namespace
