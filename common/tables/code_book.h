// SPDX-License-Identifier: GPL-3.0-or-later
// The codes of each character, as a table or a dictionary gives them, and
// which of them a phrase's code is made of: the construct code where the
// table gives one (Rime's stem, ibus-table's goucima), else the code the
// table's own phrases show the character takes, else the longest.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/char_sets.h"
#include "common/dictionary_file.h"
#include "common/tables/exclude_patterns.h"
#include "common/tables/phrase_rule.h"
#include "common/tables/table.h"

namespace glyphora {

// Which code of a character a phrase's code is made of.
enum class CodeChoice { construct, longest, all };

// The most codes -p all writes for one phrase.
inline constexpr std::size_t most_phrase_codes = 32;

struct CharCodes {
    std::vector<std::string> codes;  // in the source's order, those phrases may be made of
    std::vector<long> votes;         // for each code, the table's phrases that show it
    std::string stem;                // the construct code, where the table gives one
};

struct CodeBook {
    std::unordered_map<std::uint32_t, CharCodes> chars;  // by code point
};

// A table's phrase: its text and its code.
struct TablePhrase {
    std::string_view text;
    std::string_view code;
};

// The codes of the table's characters (entries of one character, their
// stems), but the codes the patterns exclude and those that begin with an
// invalid lead, which the table keeps from phrases. Its phrases are added
// to `phrases`.
CodeBook code_book_of_table(const Table& table, const std::vector<ExcludePattern>& excluded,
                            std::vector<TablePhrase>& phrases);

// The codes of a dictionary's characters: each slot's key, then the keys
// of its preview records.
CodeBook code_book_of_dictionary(const DictionaryImage& image, const CharSet& set);

// Counts, for each character of the phrases with more than one code, the
// phrases whose code shows each of them, read by the rule.
void learn_codes(CodeBook& book, const std::vector<RuleCase>& rule, const std::vector<TablePhrase>& phrases);

// The codes of a character the choice takes (one, or all), none when it has
// no code.
void chosen_codes(const CharCodes& c, CodeChoice choice, std::vector<std::string_view>& out);

// The codes of a phrase whose characters have these candidates, by the
// rule: every combination, each code once, at most most_phrase_codes.
void phrase_codes(const std::vector<RuleCase>& rule, const std::vector<std::vector<std::string_view>>& candidates,
                  std::vector<std::string>& out);

}  // namespace glyphora
