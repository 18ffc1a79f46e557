// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/tables/code_book.h"

#include <algorithm>
#include <tuple>
#include <unordered_set>

#include "common/unicode.h"

namespace glyphora {

namespace {

void add_code(CodeBook& book, std::uint32_t cp, std::string_view code) {
    if (code.empty()) return;
    CharCodes& c = book.at(cp);
    if (std::find(c.codes.begin(), c.codes.end(), code) != c.codes.end()) return;
    c.codes.emplace_back(code);
    c.votes.push_back(0);
}

// The one character of a text, 0 for none or several.
std::uint32_t lone_character(std::string_view text) {
    const TextCharacters chars = characters_of(text);
    return chars.count == 1 ? chars.first : 0;
}

}  // namespace

CharCodes& CodeBook::at(std::uint32_t cp) {
    if (CharCodes* c = find(cp)) return *c;
    const auto place = static_cast<std::uint32_t>(chars.size());
    if (cp < near_planes) {
        if (places.size() <= cp) places.resize(std::max<std::size_t>(cp + 1, 0xA000), 0);
        places[cp] = place + 1;
    } else {
        far.emplace(cp, place);
    }
    return chars.emplace_back();
}

CodeBook code_book_of_table(const Table& table, const std::vector<ExcludePattern>& excluded,
                            std::vector<TablePhrase>& phrases) {
    CodeBook book;
    for (const TableEntry& e : table.entries) {
        const std::string_view text = table.text(e), code = table.code(e);
        const std::uint32_t cp = lone_character(text);
        if (cp == 0) {
            if (characters_of(text).count > 1) phrases.push_back({text, code});
            continue;
        }
        if (e.stem.size > 0 && book.at(cp).stem.empty()) book.at(cp).stem = table.stem(e);
        if (!code.empty() && table.invalid_leads.find(code[0]) != std::string::npos) continue;
        if (excluded_by(excluded, code)) continue;
        add_code(book, cp, code);
    }
    settle_choices(book);
    return book;
}

CodeBook code_book_of_dictionary(const DictionaryImage& image, const CharSet& set) {
    CodeBook book;
    for (int i = 0; i < set.slot_count; ++i) {
        const std::uint32_t cp = unicode_of(set, static_cast<CharIndex>(i));
        if (cp != 0) add_code(book, cp, slot_key(image, i));
    }
    for (std::size_t r = 0; r < preview_count(image.header); ++r) {
        const PreviewEntry e = preview_entry(image, r);
        const int index = character_of(set, e.code.lead, e.code.trail);
        const std::uint32_t cp = index < 0 ? 0 : unicode_of(set, static_cast<CharIndex>(index));
        if (cp != 0) add_code(book, cp, e.key);
    }
    settle_choices(book);
    return book;
}

void learn_codes(CodeBook& book, const std::vector<RuleCase>& rule, const std::vector<TablePhrase>& phrases) {
    std::vector<std::uint32_t> chars;
    for (const TablePhrase& p : phrases) {
        chars.clear();
        for (std::string_view rest = p.text; !rest.empty();) {
            const Utf8Char c = next_utf8(rest);
            if (c.length == 0) break;
            chars.push_back(c.code_point);
            rest.remove_prefix(c.length);
        }
        const int n = static_cast<int>(chars.size());
        const auto fits = std::find_if(rule.begin(), rule.end(),
                                       [&](const RuleCase& c) { return n >= c.least && (c.most == 0 || n <= c.most); });
        if (fits == rule.end()) continue;
        // Each letter of the phrase's code, read as the pick at its place
        // gives it: a code of the character agrees where it has each of its
        // picks' letters there.
        for (int j = 0; j < n; ++j) {
            // A character of one code, or with its construct code, needs none.
            CharCodes* found = book.find(chars[static_cast<std::size_t>(j)]);
            if (found == nullptr || found->codes.size() < 2 || !found->stem.empty()) continue;
            CharCodes& c = *found;
            for (std::size_t k = 0; k < c.codes.size(); ++k) {
                const std::string& code = c.codes[k];
                bool agrees = true, picked = false;
                std::size_t place = 0;
                for (const RulePick& pick : fits->picks) {
                    if (pick.character == 0) continue;
                    const int ch = pick.character > 0 ? pick.character - 1 : n + pick.character;
                    const std::size_t at = place++;
                    if (ch != j) continue;
                    picked = true;
                    const int size = static_cast<int>(code.size());
                    const int letter = pick.letter > 0 ? pick.letter - 1 : size + pick.letter;
                    agrees = agrees && letter >= 0 && letter < size && at < p.code.size() &&
                             p.code[at] == code[static_cast<std::size_t>(letter)];
                }
                if (!picked || !agrees) continue;
                ++c.votes[k];
                const std::uint32_t cp = chars[static_cast<std::size_t>(j)];
                for (const int side : {-1, 1}) {
                    const bool edge = j + side < 0 || j + side >= n;
                    const std::uint32_t neighbour = edge ? phrase_edge : chars[static_cast<std::size_t>(j + side)];
                    ++book.pair_votes[pair_key(cp, neighbour, side > 0, k)];
                }
            }
        }
    }
    // The neighbours can change the code only of a character whose phrases
    // show codes that differ in a letter the rule takes (Wubi's a, aa and
    // aaaa of 工 give phrases the same letters): of the others, the one
    // they show wins whatever the neighbours, and is taken without looking
    // them up.
    std::vector<int> letters;  // the letters the rule takes, by their places in a code
    for (const RuleCase& c : rule)
        for (const RulePick& p : c.picks)
            if (p.character != 0 && std::find(letters.begin(), letters.end(), p.letter) == letters.end())
                letters.push_back(p.letter);
    std::vector<std::string> shown;
    for (CharCodes& c : book.chars) {
        shown.clear();
        for (std::size_t k = 0; k < c.codes.size(); ++k) {
            if (c.votes[k] == 0) continue;
            std::string taken;
            const int size = static_cast<int>(c.codes[k].size());
            for (const int letter : letters) {
                const int at = letter > 0 ? letter - 1 : size + letter;
                taken += at >= 0 && at < size ? c.codes[k][static_cast<std::size_t>(at)] : '\0';
            }
            if (std::find(shown.begin(), shown.end(), taken) == shown.end()) shown.push_back(taken);
        }
        c.paired = shown.size() > 1;
    }
    settle_choices(book);
}

void settle_choices(CodeBook& book) {
    for (CharCodes& c : book.chars) {
        c.voted = c.longest = 0;
        for (std::size_t k = 1; k < c.codes.size(); ++k) {
            const std::size_t size = c.codes[k].size();
            if (size > c.codes[c.longest].size()) c.longest = k;
            if (std::pair(c.votes[k], size) > std::pair(c.votes[c.voted], c.codes[c.voted].size())) c.voted = k;
        }
    }
}

void chosen_codes(const CodeBook& book, const CharCodes& c, CharInPhrase at, CodeChoice choice,
                  std::vector<std::string_view>& out) {
    out.clear();
    if (choice == CodeChoice::all) {
        out.assign(c.codes.begin(), c.codes.end());
        if (!c.stem.empty() && std::find(out.begin(), out.end(), c.stem) == out.end()) out.push_back(c.stem);
        return;
    }
    if (choice == CodeChoice::construct && !c.stem.empty()) {
        out.push_back(c.stem);
        return;
    }
    if (c.codes.empty()) return;
    if (choice == CodeChoice::longest || !c.paired) {
        out.push_back(c.codes[choice == CodeChoice::longest ? c.longest : c.voted]);
        return;
    }
    // The neighbours' votes, then those of its place at a phrase's edge,
    // then the character's own, then the longest, then the first.
    const auto votes_beside = [&](std::uint32_t neighbour, bool after, std::size_t k) -> long {
        if (neighbour == 0) return 0;
        const auto found = book.pair_votes.find(pair_key(at.cp, neighbour, after, k));
        return found == book.pair_votes.end() ? 0 : found->second;
    };
    const auto rank = [&](std::size_t k) {
        long near = 0, edge = 0;
        (at.before == phrase_edge ? edge : near) += votes_beside(at.before, false, k);
        (at.after == phrase_edge ? edge : near) += votes_beside(at.after, true, k);
        return std::tuple(near, edge, c.votes[k], c.codes[k].size());
    };
    std::size_t best = 0;
    auto best_rank = rank(0);
    for (std::size_t k = 1; k < c.codes.size(); ++k) {
        const auto r = rank(k);
        if (r > best_rank) best = k, best_rank = r;
    }
    out.push_back(c.codes[best]);
}

void phrase_codes(const std::vector<RuleCase>& rule, const std::vector<std::vector<std::string_view>>& candidates,
                  std::vector<std::string>& out) {
    out.clear();
    // One candidate each, as construct and longest give: one code.
    if (std::all_of(candidates.begin(), candidates.end(), [](const auto& c) { return c.size() == 1; })) {
        std::vector<std::string_view> codes;
        codes.reserve(candidates.size());
        for (const auto& c : candidates) codes.push_back(c[0]);
        std::string code = phrase_code_of(rule, codes);
        if (!code.empty()) out.push_back(std::move(code));
        return;
    }
    std::vector<std::size_t> at(candidates.size(), 0);
    std::vector<std::string_view> codes(candidates.size());
    std::unordered_set<std::string> seen;
    // Each combination in turn, the last character's code changing fastest;
    // the count of combinations is bounded, since each yields a code or
    // repeats one, and the walk stops at the most codes.
    std::size_t combinations = 0;
    constexpr std::size_t most_combinations = 4096;
    while (combinations++ < most_combinations) {
        for (std::size_t i = 0; i < candidates.size(); ++i) codes[i] = candidates[i][at[i]];
        std::string code = phrase_code_of(rule, codes);
        if (!code.empty() && seen.insert(code).second) {
            out.push_back(std::move(code));
            if (out.size() == most_phrase_codes) return;
        }
        std::size_t i = candidates.size();
        while (i > 0 && ++at[i - 1] == candidates[i - 1].size()) at[--i] = 0;
        if (i == 0) return;
    }
}

}  // namespace glyphora
