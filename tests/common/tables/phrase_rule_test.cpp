// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/tables/phrase_rule.h"

#include <gtest/gtest.h>

namespace {

using glyphora::parse_rule;
using glyphora::PhraseRule;
using glyphora::rule_in;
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

}  // namespace
