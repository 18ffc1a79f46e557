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
#include <utility>
#include <vector>

#include "common/char_sets.h"
#include "common/dictionary_file.h"
#include "common/tables/exclude_patterns.h"
#include "common/tables/phrase_readings.h"
#include "common/tables/phrase_rule.h"
#include "common/tables/table.h"

namespace glyphora {

// Which code of a character a phrase's code is made of.
enum class CodeChoice { construct, longest, all };

// The most codes -p all writes for one phrase.
inline constexpr std::size_t most_phrase_codes = 32;

// A character's codes: a run of the book's codes, in the source's order.
struct CharCodes {
    std::uint32_t first = 0, count = 0;  // book.codes[first, first + count), and their votes
    std::string_view stem;               // the construct code, where the table gives one
    bool paired = false;                 // its neighbours in phrases have votes (pair_votes)
    // The code construct and longest take where the neighbours do not tell
    // (settle_codes): the stem aside, the most votes, then the longest.
    std::uint32_t voted = 0, longest = 0;  // of its codes
};

// The key of the votes of a character's code k beside a neighbour before
// it (or after it).
inline std::uint64_t pair_key(std::uint32_t cp, std::uint32_t neighbour, bool after, std::size_t k) {
    return static_cast<std::uint64_t>(cp) << 43 | static_cast<std::uint64_t>(neighbour) << 22 |
           static_cast<std::uint64_t>(after) << 21 | static_cast<std::uint64_t>(k & 0x1FFFFF);
}

// The codes of characters. They are views of the text they were read from
// (a table's store, a dictionary's slots), which outlives the book.
struct CodeBook {
    std::vector<CharCodes> chars;         // in the order the source first gives them
    std::vector<std::string_view> codes;  // each character's side by side
    std::vector<long> votes;              // for each code, the table's phrases that show it
    // For a character beside a neighbour, the votes of each of its codes in
    // the phrases where the two stand so: a character read two ways
    // (erbi's 长 of 部长 and of 长城) takes its code from its neighbours.
    std::unordered_map<std::uint64_t, long> pair_votes;
    // For such a character read a way (a syllable of the readings), the
    // votes of each of its codes in the phrases read so: 长 read zhang
    // takes erbi's z code in 家长 as in 部长.
    std::unordered_map<std::uint64_t, long> reading_votes;

    // The character's codes, null when it has none.
    const CharCodes* find(std::uint32_t cp) const {
        if (cp < near_planes) return cp < places.size() && places[cp] != 0 ? &chars[places[cp] - 1] : nullptr;
        const auto found = far.find(cp);
        return found == far.end() ? nullptr : &chars[found->second];
    }
    CharCodes* find(std::uint32_t cp) { return const_cast<CharCodes*>(std::as_const(*this).find(cp)); }
    std::string_view code(const CharCodes& c, std::size_t k) const { return codes[c.first + k]; }

    // Adds a code of a character (a code it has already is not added twice);
    // settle_codes puts each character's codes side by side.
    void add(std::uint32_t cp, std::string_view code);
    CharCodes& at(std::uint32_t cp);
    void settle_codes();

private:
    // The characters of the first four planes, where every Han character
    // lies, by their code points (their place + 1, 0: none); the others in a
    // map.
    static constexpr std::uint32_t near_planes = 0x40000;
    std::vector<std::uint32_t> places;
    std::unordered_map<std::uint32_t, std::uint32_t> far;
    std::vector<std::pair<std::uint32_t, std::string_view>> added;  // place of the character, code
};

// The key of the votes of a character's code k where it is read as the
// syllable.
inline std::uint64_t reading_key(std::uint32_t cp, std::uint32_t syllable, std::size_t k) {
    return static_cast<std::uint64_t>(cp) << 43 | static_cast<std::uint64_t>(syllable & 0x1FFFFF) << 22 |
           static_cast<std::uint64_t>(k & 0x3FFFFF);
}

// The neighbour of a character at the start or the end of a phrase: beyond
// every code point.
inline constexpr std::uint32_t phrase_edge = 0x1FFFFF;

// A character in a phrase: its code point and its neighbours' (phrase_edge
// at the start and the end; 0: none, as for a word of one character), and
// its syllable where the readings give the phrase one (0: none).
struct CharInPhrase {
    std::uint32_t cp = 0, before = 0, after = 0, syllable = 0;
};

// A table's phrase: its text and its code.
struct TablePhrase {
    std::string_view text;
    std::string_view code;
};

// The codes of the table's characters (entries of one character, their
// stems), but the codes the patterns exclude and those that begin with an
// invalid lead, which the table keeps from phrases. Its phrases are added
// to `phrases`. The book's codes are views of the table's store.
CodeBook code_book_of_table(const Table& table, const std::vector<ExcludePattern>& excluded,
                            std::vector<TablePhrase>& phrases);

// The codes of a dictionary's characters: each slot's key, then the keys
// of its preview records; views of the image.
CodeBook code_book_of_dictionary(const DictionaryImage& image, const CharSet& set);

// Counts, for each character of the phrases with more than one code, the
// phrases whose code shows each of them, read by the rule; and for those
// whose neighbours count, the same beside each neighbour and, where the
// readings give the phrase one, as each syllable.
void learn_codes(CodeBook& book, const std::vector<RuleCase>& rule, const std::vector<TablePhrase>& phrases,
                 const PhraseReadings* readings = nullptr);

// The codes of a character the choice takes (one, or all), none when it has
// no code: for construct, its stem where it has one, else the votes of its
// syllable where the readings give them, else those of its neighbours
// where the phrases give them, else those of its place at an edge of
// phrases, else its own votes, else the longest code.
void chosen_codes(const CodeBook& book, const CharCodes& c, CharInPhrase at, CodeChoice choice,
                  std::vector<std::string_view>& out);

// The one code construct or longest takes (as chosen_codes gives it), empty
// when the character has none.
std::string_view chosen_code(const CodeBook& book, const CharCodes& c, CharInPhrase at, CodeChoice choice);

// The codes of a phrase whose characters have these candidates, by the
// rule: every combination, each code once, at most most_phrase_codes.
void phrase_codes(const std::vector<RuleCase>& rule, const std::vector<std::vector<std::string_view>>& candidates,
                  std::vector<std::string>& out);

}  // namespace glyphora
