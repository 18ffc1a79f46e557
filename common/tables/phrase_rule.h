// SPDX-License-Identifier: GPL-3.0-or-later
// The rule that makes a phrase's code from its characters' codes, read in
// one table format's grammar and written in another's: fcitx5's
// "e2=p11+p12+p21+p22" (e: of that length, a: of it or more; p: counted
// from the first character, n: from the last), ibus-table's
// "ce2:p11+p12+p21+p22;ca4:p11+p21+p31+p-11" (a negative character counts
// from the last), and Rime's "length_equal: 2" with "formula: AaAbBaBb"
// (capitals A to T count characters from the first, U to Z from the last,
// Z being the last; small letters count the letters of a character's code
// alike).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/tables/table.h"

namespace glyphora {

// One letter of a phrase's code: the letter of a character's code. Both
// count from 1 at the start or from -1 at the end.
struct RulePick {
    int character = 1;
    int letter = 1;
    bool operator==(const RulePick&) const = default;
};

// The code of phrases of `least` characters, or of least to most (most 0:
// no bound), as the picks give it.
struct RuleCase {
    int least = 0;
    int most = 0;
    std::vector<RulePick> picks;
    bool operator==(const RuleCase&) const = default;
};

// The longest phrase a Rime rule of "or more" reaches, as Rime's own tables
// write it ("length_in_range: [4, 10]"); a grammar without bounds reads a
// range that ends there as "4 or more".
inline constexpr int rime_longest_phrase = 10;

// The cases of a rule, or none with why it cannot be read.
std::optional<std::vector<RuleCase>> parse_rule(const PhraseRule& rule, std::string& why);

// A rule as a command line gives it, in any of the grammars: fcitx5's
// items ("e2=p11+p12+p21+p22;e3=..."), ibus-table's ("ce2:p11+...;ce3:..."),
// Rime's lines ("length_equal: 2, formula: AaAbBaBb;...") or Rime's
// formulas alone ("AaAbBaBb;AaBaCaCb;AaBaCaZa": the first for two
// characters, each next for one more, the last for its length and more).
std::optional<std::vector<RuleCase>> parse_rule_text(std::string_view text, std::string& why);

// Wubi 86's rule: e2=p11+p12+p21+p22, e3=p11+p21+p31+p32, a4=p11+p21+p31+n11.
std::vector<RuleCase> wubi86_rule();

// The code of a phrase whose characters have these codes, by the first case
// whose length fits ("" when none does): a letter that a character's code
// has not is passed over, and the code comes out shorter.
std::string phrase_code_of(const std::vector<RuleCase>& cases, const std::vector<std::string_view>& codes);

// The cases in a grammar, and in `lost` what it cannot say (a case left
// out, a bound widened), "" when nothing.
PhraseRule rule_in(RuleGrammar grammar, const std::vector<RuleCase>& cases, std::string& lost);

}  // namespace glyphora
