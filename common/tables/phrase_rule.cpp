// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/tables/phrase_rule.h"

#include <cctype>
#include <string_view>

#include "common/tables/text_fields.h"

namespace glyphora {

namespace {

// A run of digits at the start of text, taken off it.
std::optional<int> take_number(std::string_view& text) {
    // At most four digits are taken, so the value stays within 9999 and cannot overflow. A fifth
    // digit is left in text, where the callers' check of what must follow the number refuses it.
    std::size_t n = 0;
    int value = 0;
    while (n < text.size() && n < 4 && std::isdigit(static_cast<unsigned char>(text[n]))) {
        value = value * 10 + (text[n] - '0');
        ++n;
    }
    if (n == 0) return std::nullopt;
    text.remove_prefix(n);
    return value;
}

// "p11+p12+n11" (fcitx5) or "p11+p-11" (ibus-table): p or n, the
// character (ibus-table: negative from the last), then one digit, the
// letter.
std::optional<std::vector<RulePick>> parse_picks(std::string_view text, bool fcitx) {
    // Each pass takes one pick and the "+" after it. "p-11" gives character -1, letter 1, the same
    // pick as "n11", so later code need not know which grammar it came from.
    std::vector<RulePick> picks;
    while (!text.empty()) {
        const char direction = text[0];
        if (direction != 'p' && direction != 'n') return std::nullopt;
        text.remove_prefix(1);
        const bool negative = !text.empty() && text[0] == '-';
        if (negative) text.remove_prefix(1);
        // fcitx5's letter from the end of a code: z the last, y the one
        // before, and so on (newer libime reads it).
        const bool from_end = fcitx && text.size() >= 2 && text[1] >= 'a' && text[1] <= 'z';
        if (text.size() < 2 || !std::isdigit(static_cast<unsigned char>(text[0])) ||
            (!from_end && !std::isdigit(static_cast<unsigned char>(text[1]))))
            return std::nullopt;
        // A letter from the end becomes negative: z gives -1 and y gives -2, so "p1z" is the last
        // letter of the first character's code. A digit counts from the start as it is.
        RulePick pick{text[0] - '0', from_end ? text[1] - 'z' - 1 : text[1] - '0'};
        // "p00" holds a place and gives no letter; any other 0 is no pick.
        const bool placeholder = pick.character == 0 && pick.letter == 0 && !negative;
        // Places count from 1 or from -1, so a 0 on one side alone, as in "p10" or "p01", names
        // nothing and fails the whole rule.
        if (!placeholder && (pick.character == 0 || pick.letter == 0)) return std::nullopt;
        if (direction == 'n' || negative) pick.character = -pick.character;
        picks.push_back(pick);
        text.remove_prefix(2);
        if (!text.empty()) {
            if (text[0] != '+') return std::nullopt;
            text.remove_prefix(1);
        }
    }
    if (picks.empty()) return std::nullopt;
    return picks;
}

// "e2" or "a4": the phrases of that length, or of it and more.
bool parse_length(std::string_view& text, RuleCase& c) {
    // Text is consumed as it is read, even when the parse then fails, so a caller must give up on
    // the item after false. "e3" sets least and most to 3; "a4" sets least 4 and most 0, which
    // means no bound. A length of 0 is refused.
    if (text.empty() || (text[0] != 'e' && text[0] != 'a')) return false;
    const bool exact = text[0] == 'e';
    text.remove_prefix(1);
    const std::optional<int> n = take_number(text);
    if (!n || *n < 1) return false;
    c.least = *n;
    c.most = exact ? *n : 0;
    return true;
}

// Rime's letters: A (or a) for the first, ..., T for the 20th; U to Z for
// the sixth from the last to the last.
std::optional<int> rime_index(char c, char first) {
    // A difference of 0 to 19 counts from the start and 20 to 25 from the end: B is 1, giving 2; U
    // is 20, giving -6; Z is 25, giving -1. No letter gives 0, so a formula cannot hold a
    // placeholder.
    const int i = c - first;
    if (i < 0 || i > 25) return std::nullopt;
    return i < 20 ? i + 1 : i - 26;
}

std::optional<std::vector<RulePick>> parse_formula(std::string_view formula) {
    // A formula is read in pairs, a capital for the character and a small letter for its code's
    // letter: "AaZb" gives {1, 1} and {-1, 2}. An odd length would leave a capital without its
    // letter.
    if (formula.empty() || formula.size() % 2 != 0) return std::nullopt;
    std::vector<RulePick> picks;
    for (std::size_t i = 0; i < formula.size(); i += 2) {
        const std::optional<int> character = rime_index(formula[i], 'A');
        const std::optional<int> letter = rime_index(formula[i + 1], 'a');
        if (!character || !letter) return std::nullopt;
        picks.push_back({*character, *letter});
    }
    return picks;
}

// A line of a Rime rule as the table value keeps it: "length_equal: 2,
// formula: AaAbBaBb" or "length_in_range: [4, 10], formula: AaBaCaZa".
std::optional<RuleCase> parse_rime_line(std::string_view line) {
    // The line must match the spelling with its exact blanks, as take_header and parse_rule_text
    // build it. The numbers 11, 14 and 18 below are the lengths of the fixed texts ", formula: ",
    // "length_equal: " and "length_in_range: [".
    RuleCase c;
    const std::size_t comma = line.find(", formula: ");
    if (comma == std::string_view::npos) return std::nullopt;
    std::string_view length = line.substr(0, comma);
    const std::optional<std::vector<RulePick>> picks = parse_formula(line.substr(comma + 11));
    if (!picks) return std::nullopt;
    c.picks = *picks;
    if (length.rfind("length_equal: ", 0) == 0) {
        length.remove_prefix(14);
        const std::optional<int> n = take_number(length);
        if (!n || !length.empty()) return std::nullopt;
        c.least = c.most = *n;
        return c;
    }
    if (length.rfind("length_in_range: [", 0) != 0) return std::nullopt;
    length.remove_prefix(18);
    const std::optional<int> least = take_number(length);
    if (!least || length.rfind(", ", 0) != 0) return std::nullopt;
    length.remove_prefix(2);
    const std::optional<int> most = take_number(length);
    if (!most || length != "]") return std::nullopt;
    c.least = *least;
    // Rime's own bound for "this length and more".
    c.most = *most == rime_longest_phrase ? 0 : *most;
    return c;
}

// The inverse of rime_index: 1 gives the first letter, 20 the twentieth, -1 the last and -6 the
// sixth from the last. The index must lie in -6 to 20 and not be 0; rule_in checks the range
// before it uses the letters.
char rime_letter(int index, char first) {
    return static_cast<char>(index > 0 ? first + index - 1 : first + 26 + index);
}

std::string fcitx_picks(const std::vector<RulePick>& picks, bool ibus) {
    std::string text;
    for (const RulePick& p : picks) {
        if (!text.empty()) text += '+';
        // ibus-table's sign comes from to_string itself: character -1, letter 1 gives "p-11". In
        // fcitx5's form the sign turns into the direction, and the same pick gives "n11".
        if (ibus || p.character == 0) {  // a placeholder is p00 in both
            text += "p" + std::to_string(p.character) + std::to_string(p.letter);
        } else {
            text += (p.character > 0 ? "p" : "n") + std::to_string(p.character > 0 ? p.character : -p.character) +
                    std::to_string(p.letter);
        }
    }
    return text;
}

}  // namespace

// One unreadable item fails the whole rule and is named in why, so a rule is not applied in part.
// A rule with no items gives an empty list of cases, which is not the same as none.
std::optional<std::vector<RuleCase>> parse_rule(const PhraseRule& rule, std::string& why) {
    std::vector<RuleCase> cases;
    std::vector<std::string> items;
    if (rule.grammar == RuleGrammar::ibus) {
        for (const std::string& line : rule.lines) {
            std::string_view rest = line;
            while (!rest.empty()) {
                const std::size_t semicolon = rest.find(';');
                // Without a semicolon the position is npos, so substr takes all that is left and
                // the next line empties rest, which ends the loop.
                items.emplace_back(trim_blanks(rest.substr(0, semicolon)));
                rest.remove_prefix(semicolon == std::string_view::npos ? rest.size() : semicolon + 1);
            }
        }
    } else {
        items = rule.lines;
    }
    for (const std::string& item : items) {
        // Empty items come from a semicolon at the end or from two in a row, and are no error.
        if (item.empty()) continue;
        std::optional<RuleCase> c;
        if (rule.grammar == RuleGrammar::rime) {
            c = parse_rime_line(item);
        } else {
            std::string_view text = item;
            if (rule.grammar == RuleGrammar::ibus) {
                // An ibus-table item without its leading "c" is emptied here, so that parse_length
                // refuses it below.
                if (text.empty() || text[0] != 'c') text = {};
                if (!text.empty()) text.remove_prefix(1);
            }
            RuleCase parsed;
            const char separator = rule.grammar == RuleGrammar::ibus ? ':' : '=';
            if (parse_length(text, parsed) && !text.empty() && text[0] == separator) {
                text.remove_prefix(1);
                if (const std::optional<std::vector<RulePick>> picks =
                        parse_picks(text, rule.grammar == RuleGrammar::fcitx)) {
                    parsed.picks = *picks;
                    c = parsed;
                }
            }
        }
        if (!c) {
            why = "the rule '" + item + "' is none of its grammar";
            return std::nullopt;
        }
        cases.push_back(*c);
    }
    return cases;
}

std::optional<std::vector<RuleCase>> parse_rule_text(std::string_view text, std::string& why) {
    // The items, parted by ";", line ends or blanks between fcitx5's items.
    std::vector<std::string> items;
    std::string item;
    // Rime's lines hold blanks of their own ("length_equal: 2, formula: ..."), so blanks part the
    // items only where the word "formula" is absent.
    const bool rime_lines = text.find("formula") != std::string_view::npos;
    for (const char c : text) {
        const bool part = c == ';' || c == '\n' || (!rime_lines && (c == ' ' || c == '\t'));
        if (!part) {
            item += c;
            continue;
        }
        if (!trim_blanks(item).empty()) items.emplace_back(trim_blanks(item));
        item.clear();
    }
    // The last item has no separator after it, so the loop leaves it in item.
    if (!trim_blanks(item).empty()) items.emplace_back(trim_blanks(item));
    if (items.empty()) {
        why = "the rule is empty";
        return std::nullopt;
    }
    const std::string& first = items.front();
    PhraseRule rule;
    // The first item alone decides the grammar for all of them; an item of another grammar then
    // fails in parse_rule. Bare formulas come last, as they have no mark to be known by.
    if (first.find('=') != std::string::npos) {
        rule = {RuleGrammar::fcitx, items};
    } else if (first[0] == 'c' && first.find(':') != std::string::npos) {
        rule = {RuleGrammar::ibus, items};
    } else if (rime_lines) {
        rule = {RuleGrammar::rime, items};
    } else {
        // Rime's formulas alone: the first for phrases of two characters,
        // each next for one more, the last for its length and more.
        rule.grammar = RuleGrammar::rime;
        // Three formulas become "length_equal: 2", "length_equal: 3" and "length_in_range: [4,
        // 10]". A single one becomes "[2, 10]", for every phrase. The closing 10 is what
        // parse_rime_line turns into no bound.
        for (std::size_t i = 0; i < items.size(); ++i) {
            const int length = static_cast<int>(i) + 2;
            rule.lines.push_back((i + 1 < items.size() ? "length_equal: " + std::to_string(length)
                                                       : "length_in_range: [" + std::to_string(length) + ", " +
                                                             std::to_string(rime_longest_phrase) + "]") +
                                 ", formula: " + items[i]);
        }
    }
    return parse_rule(rule, why);
}

// The last case takes the first letters of characters one, two, three and the last: in a phrase of
// six, the fourth and fifth give nothing.
std::vector<RuleCase> wubi86_rule() {
    return {{2, 2, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},
            {3, 3, {{1, 1}, {2, 1}, {3, 1}, {3, 2}}},
            {4, 0, {{1, 1}, {2, 1}, {3, 1}, {-1, 1}}}};
}

// The order of the cases matters, as the first whose length fits decides, even if its code comes
// out empty. With Wubi 86's rule, the codes "abcd" and "efgh" give "abef".
std::string phrase_code_of(const std::vector<RuleCase>& cases, const std::vector<std::string_view>& codes) {
    const int n = static_cast<int>(codes.size());
    for (const RuleCase& c : cases) {
        if (n < c.least || (c.most != 0 && n > c.most)) continue;
        std::string code;
        for (const RulePick& p : c.picks) {
            if (p.character == 0) continue;
            // Places turn into indexes from 0: of 5 characters, 2 gives index 1 and -1 gives index
            // 4. The letter is found alike in its code, and both are checked against their ends
            // before use.
            const int ch = p.character > 0 ? p.character - 1 : n + p.character;
            if (ch < 0 || ch >= n) continue;
            const std::string_view of = codes[static_cast<std::size_t>(ch)];
            const int size = static_cast<int>(of.size());
            const int at = p.letter > 0 ? p.letter - 1 : size + p.letter;
            if (at >= 0 && at < size) code += of[static_cast<std::size_t>(at)];
        }
        return code;
    }
    return "";
}

PhraseRule rule_in(RuleGrammar grammar, const std::vector<RuleCase>& cases, std::string& lost) {
    PhraseRule rule{grammar, {}};
    std::string ibus;
    for (const RuleCase& c : cases) {
        const bool exact = c.most == c.least;
        if (grammar == RuleGrammar::rime) {
            std::string formula;
            bool fits = true;
            for (const RulePick& p : c.picks) {
                if (p.character == 0) continue;  // a placeholder gives no letter
                // Rime's 26 letters reach 20 places from the start and 6 from the end. A pick
                // outside them drops the whole case, since a formula short of one pick would make
                // different codes.
                fits = fits && p.character >= -6 && p.character <= 20 && p.letter >= -6 && p.letter <= 20;
                formula += rime_letter(p.character, 'A');
                formula += rime_letter(p.letter, 'a');
            }
            if (!fits) {
                lost += (lost.empty() ? "" : "; ") + std::string("a case for ") + std::to_string(c.least) +
                        " characters (a place Rime's letters cannot name)";
                continue;
            }
            // No bound is written as 10, which parse_rime_line reads back as no bound: least 4,
            // most 0 gives "length_in_range: [4, 10]".
            const int most = c.most == 0 ? rime_longest_phrase : c.most;
            rule.lines.push_back(
                (exact ? "length_equal: " + std::to_string(c.least)
                       : "length_in_range: [" + std::to_string(c.least) + ", " + std::to_string(most) + "]") +
                ", formula: " + formula);
            continue;
        }
        // fcitx5 and ibus-table count letters from the first only, and say
        // "this length" or "this length and more".
        bool fits = true;
        // The character's place is held to 9 either way because parse_picks reads a single digit
        // for it. Placeholders pass, as both grammars can write them.
        for (const RulePick& p : c.picks)
            fits = fits && (p.character == 0 || (p.letter > 0 && p.character >= -9 && p.character <= 9));
        if (!fits) {
            lost += (lost.empty() ? "" : "; ") + std::string("a case for ") + std::to_string(c.least) +
                    " characters (a letter counted from the end of a code)";
            continue;
        }
        // The case is still written, only wider: 4 to 6 characters becomes "a4", and lost names
        // the bound 6. A bound of 10 is taken as "or more" and not reported.
        if (!exact && c.most != 0 && c.most != rime_longest_phrase) {
            lost += (lost.empty() ? "" : "; ") + std::string("the bound ") + std::to_string(c.most) +
                    " of the case for " + std::to_string(c.least) + " characters and more";
        }
        const std::string length = (exact ? "e" : "a") + std::to_string(c.least);
        if (grammar == RuleGrammar::fcitx) {
            rule.lines.push_back(length + "=" + fcitx_picks(c.picks, false));
        } else {
            // ibus-table's cases are gathered into one line, "ce2:...;ca4:...", while the other
            // grammars get a line for each case.
            ibus += (ibus.empty() ? "c" : ";c") + length + ":" + fcitx_picks(c.picks, true);
        }
    }
    // Skipped when no case could be written, so that the rule has no lines instead of one empty
    // line.
    if (grammar == RuleGrammar::ibus && !ibus.empty()) rule.lines.push_back(ibus);
    return rule;
}

}  // namespace glyphora
