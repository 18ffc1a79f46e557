// SPDX-License-Identifier: GPL-3.0-or-later
#include "tabimport/table_import.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "common/dictionary_file.h"
#include "common/fatal.h"
#include "common/key_escape.h"
#include "common/peer_formats.h"
#include "common/table_format.h"
#include "common/unicode.h"

namespace glyphora::tabimport {

void Tally::add(long line) {
    if (count++ < 3) first_lines.push_back(line);
}

ImportState make_state(PeerFormat format, const CharSet& set, KeyRule rule, const std::vector<std::string>& excluded) {
    ImportState state;
    state.format = format;
    state.set = &set;
    state.rule = rule;
    for (const std::string& pattern : excluded) {
        try {
            state.excluded.emplace_back(pattern);
        } catch (const std::regex_error&) {
            fail(exit_failure, "The pattern '" + pattern + "' of -x is no regular expression\n");
        }
    }
    return state;
}

std::optional<double> parse_weight(std::string_view text) {
    while (!text.empty() && (text.back() == '%' || text.back() == ' ')) text.remove_suffix(1);
    if (text.empty() || text.size() > 32) return std::nullopt;
    const std::string digits(text);
    char* end = nullptr;
    const double w = std::strtod(digits.c_str(), &end);
    if (end != digits.c_str() + digits.size() || !(w == w)) return std::nullopt;
    return w;
}

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A Rime header's "encoder:" map: its exclude_patterns list, a quoted or
// bare pattern an item, names the codes that are never used for encoding.
void read_encoder_line(ImportState& state, std::string_view line, long number) {
    std::size_t indent = 0;
    while (indent < line.size() && line[indent] == ' ') ++indent;
    std::string_view item = line.substr(indent);
    if (item.empty() || item[0] == '#') return;
    if (indent == 0) {
        state.in_encoder = item.substr(0, 8) == "encoder:";
        state.in_exclude_patterns = false;
        return;
    }
    if (!state.in_encoder) return;
    if (item.rfind("exclude_patterns:", 0) == 0) {
        state.in_exclude_patterns = true;
        return;
    }
    if (item.rfind("- ", 0) != 0) {
        state.in_exclude_patterns = false;
        return;
    }
    if (!state.in_exclude_patterns) return;
    item.remove_prefix(2);
    while (!item.empty() && is_blank(item.back())) item.remove_suffix(1);
    if (item.size() >= 2 && (item.front() == '\'' || item.front() == '"') && item.back() == item.front()) {
        item = item.substr(1, item.size() - 2);
    }
    try {
        state.excluded.emplace_back(std::string(item));
    } catch (const std::regex_error&) {
        state.bad_patterns.add(number);
    }
}

// The "..." that ends a YAML document, alone or with a comment after it.
bool yaml_document_end(std::string_view line) {
    if (line.substr(0, rime_dict::header_end.size()) != rime_dict::header_end) return false;
    line.remove_prefix(rime_dict::header_end.size());
    if (line.empty()) return true;
    if (!is_blank(line.front())) return false;  // "...." or "...x": no marker
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    return line.empty() || line.front() == '#';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// The key as a dictionary keeps it: at most max_key_bytes, bytes 0x01..0x7F.
// None (and the line counted) for a key a dictionary cannot hold.
std::optional<std::string_view> dictionary_key(ImportState& state, std::string_view key, long number) {
    // One pass: a dictionary key holds bytes 0x01..0x7F only (the bytes
    // escapable_key accepts, without the NUL that would end it).
    bool holdable = !key.empty();
    for (const char c : key) holdable = holdable && c != '\0' && static_cast<std::uint8_t>(c) < 0x80;
    if (!holdable) {
        state.malformed.add(number);
        return std::nullopt;
    }
    const std::string_view kept = key.substr(0, max_key_bytes);
    if (key.size() > max_key_bytes) state.cut.add(number);
    if (key_needs_escape(kept, TableSection::dictionary)) state.escaped.add(number);
    return kept;
}

// The first character of a text and how many it holds (0 for invalid
// UTF-8, or for none).
struct TextCharacters {
    std::uint32_t first = 0;
    std::size_t count = 0;
};

TextCharacters characters_of(std::string_view text) {
    const Utf8Char first = next_utf8(text);
    if (first.length == 0) return {};
    TextCharacters t{first.code_point, 1};
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    for (std::size_t i = first.length; i < text.size(); ++t.count) {
        // The three-byte forms with a lead of E1..EC or EE..EF, which most
        // Chinese text is made of, are well formed whenever two
        // continuation bytes follow: none of them is overlong or a
        // surrogate. Other forms go through next_utf8.
        const std::uint8_t b = s[i];
        if (i + 2 < text.size() && b >= 0xE1 && b <= 0xEF && b != 0xED && (s[i + 1] & 0xC0) == 0x80 &&
            (s[i + 2] & 0xC0) == 0x80) {
            i += 3;
            continue;
        }
        const std::size_t n = next_utf8(text.substr(i)).length;
        if (n == 0) return {};
        i += n;
    }
    return t;
}

void offer_key(ImportState& state, int index, std::string_view key, std::optional<double> weight) {
    KeyOffer offer;
    offer.index = static_cast<std::uint16_t>(index);
    offer.length = static_cast<std::uint8_t>(key.size());
    std::memcpy(offer.key, key.data(), key.size());
    for (const std::regex& pattern : state.excluded)
        offer.excluded = offer.excluded || std::regex_search(key.begin(), key.end(), pattern);
    offer.weighted = weight.has_value();
    offer.weight = weight.value_or(0);
    offer.order = static_cast<std::uint32_t>(state.offers.size());
    state.offers.push_back(offer);
}

// A Glyphora table in UTF-8: keywords, a key up to the first byte outside
// 0x21..0x7F, then characters with ASCII between them.
void import_glyphora_line(ImportState& state, std::string_view line, long number) {
    std::size_t p = 0;
    while (p < line.size() && static_cast<std::uint8_t>(line[p]) <= 0x1F) ++p;
    if (p == line.size() || line[p] == '#' || line[p] == '*') {
        // The header comment of untabulon's UTF-8 table names the symbol.
        if (const std::optional<std::uint8_t> symbol = wildkey_of_comment(line)) state.wildkey = *symbol;
        return;
    }
    std::size_t q = p;
    while (q < line.size() && static_cast<std::uint8_t>(line[q]) >= 0x21 && static_cast<std::uint8_t>(line[q]) <= 0x7F)
        ++q;
    std::string raw(line.substr(p, q - p));
    if (raw == preview_keyword && !state.in_data) {
        state.in_data = state.in_preview = state.saw_header = true;
        return;
    }
    if (raw == dictionary_keyword && (!state.in_data || state.in_preview)) {
        state.in_data = state.saw_header = true;
        state.in_preview = false;
        return;
    }
    if (!state.in_data) return;
    if (q == line.size()) {
        state.malformed.add(number);
        return;
    }
    try {
        unescape_key(raw.data(), number);
    } catch (...) {
        state.malformed.add(number);
        return;
    }
    raw.resize(std::strlen(raw.c_str()));
    // The characters: ASCII between them is passed over.
    std::string_view rest = line.substr(q + 1);
    std::string text;
    bool high = false;  // the line holds a byte of 0x80 and above (counted once, below)
    while (!rest.empty()) {
        if (static_cast<std::uint8_t>(rest[0]) < 0x80) {
            rest.remove_prefix(1);
            continue;
        }
        if (!high) ++state.high_lines;
        high = true;
        const Utf8Char c = next_utf8(rest);
        if (c.length == 0) {
            state.invalid_utf8.add(number);
            return;
        }
        text.assign(rest.data(), c.length);
        rest.remove_prefix(c.length);
        if (state.in_preview) {
            const std::optional<std::string_view> key = dictionary_key(state, raw, number);
            const int index = index_of_unicode(*state.set, c.code_point);
            if (!key) return;
            if (index < 0) {
                state.outside.add(number);
                continue;
            }
            const BytePair b = bytes_of(*state.set, static_cast<CharIndex>(index));
            std::string record(*key);
            record.resize(max_key_bytes, '\0');
            record += static_cast<char>(b.lead);
            record += static_cast<char>(b.trail);
            state.preview.insert(state.preview.end(), record.begin(), record.end());
        } else {
            import_entry(state, raw, text, number);
        }
    }
    state.utf8_lines += high;
}

}  // namespace

void import_entry(ImportState& state, std::string_view key, std::string_view text, long number,
                  std::optional<double> weight) {
    const TextCharacters chars = characters_of(text);
    // Whether the entries are UTF-8 at all; a Glyphora line, whose
    // characters come here one by one, is counted where it is read.
    if (state.format != PeerFormat::utf8 &&
        std::any_of(text.begin(), text.end(), [](char c) { return static_cast<std::uint8_t>(c) >= 0x80; })) {
        ++state.high_lines;
        state.utf8_lines += chars.count > 0;
    }
    if (chars.count == 0) {
        (text.empty() ? state.malformed : state.invalid_utf8).add(number);
        return;
    }
    if (chars.count > 1) {
        state.phrases.add(number);
        return;
    }
    const std::optional<std::string_view> kept = dictionary_key(state, key, number);
    if (!kept) return;
    const int index = index_of_unicode(*state.set, chars.first);
    if (index < 0) {
        state.outside.add(number);
        return;
    }
    offer_key(state, index, *kept, weight);
}

void import_line(ImportState& state, std::string_view line, long number) {
    switch (state.format) {
    case PeerFormat::utf8: import_glyphora_line(state, line, number); return;
    case PeerFormat::fcitx: {
        if (!state.in_data) {
            if (trim(line) == fcitx_table::data) state.in_data = state.saw_header = true;
            return;
        }
        // Blanks, the key, blanks, the text, blanks: one pass over the line.
        std::size_t begin = 0, end = line.size();
        while (begin < end && is_blank(line[begin])) ++begin;
        while (end > begin && is_blank(line[end - 1])) --end;
        if (begin == end) return;
        std::size_t key_end = begin;
        while (key_end < end && !is_blank(line[key_end])) ++key_end;
        if (key_end == end) {
            state.malformed.add(number);
            return;
        }
        std::size_t text = key_end;
        while (is_blank(line[text])) ++text;  // stops before end, at a byte that is no blank
        import_entry(state, line.substr(begin, key_end - begin), line.substr(text, end - text), number);
        return;
    }
    case PeerFormat::ibus: {
        const std::string_view entry = trim(line);
        if (!state.in_data) {
            if (entry == ibus_table::begin_table) state.in_data = state.saw_header = true;
            if (entry.rfind(ibus_table::single_wildcard_char, 0) == 0) {
                const std::string_view value =
                    trim(entry.substr(entry.find('=') == std::string_view::npos ? entry.size() : entry.find('=') + 1));
                if (value.size() == 1) state.wildkey = static_cast<std::uint8_t>(value[0]);
            }
            return;
        }
        if (entry == ibus_table::end_table) {
            state.in_data = false;
            return;
        }
        if (entry.empty() || entry[0] == '#') return;
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            state.malformed.add(number);
            return;
        }
        const std::string_view rest = line.substr(tab + 1);
        const std::size_t second = rest.find('\t');
        const std::optional<double> freq =
            second == std::string_view::npos
                ? std::nullopt
                : parse_weight(rest.substr(second + 1, rest.find('\t', second + 1) - second - 1));
        import_entry(state, line.substr(0, tab), rest.substr(0, second), number, freq);
        return;
    }
    case PeerFormat::rime: {
        if (!state.in_data) {
            if (line == rime_dict::header_begin) state.yaml_begun = true;
            if (state.yaml_begun && yaml_document_end(line)) state.in_data = state.saw_header = true;
            // The columns list: "columns:", then "  - name" lines.
            read_encoder_line(state, line, number);
            if (trim(line) == rime_dict::columns) {
                state.columns_seen = 0;
                state.text_column = state.code_column = state.weight_column = -1;
            } else if (state.columns_seen >= 0) {
                const std::string_view item = trim(line);
                if (item.rfind("- ", 0) == 0) {
                    const std::string_view name = trim(item.substr(2));
                    if (name == rime_dict::text_column) state.text_column = state.columns_seen;
                    if (name == rime_dict::code_column) state.code_column = state.columns_seen;
                    if (name == rime_dict::weight_column) state.weight_column = state.columns_seen;
                    ++state.columns_seen;
                } else {
                    state.columns_seen = -1;
                }
            }
            return;
        }
        if (line.empty() || line[0] == '#') return;
        // The fields, split at tabs.
        std::string_view fields[8];
        int count = 0;
        for (std::string_view rest = line; count < 8;) {
            const std::size_t tab = rest.find('\t');
            fields[count++] = rest.substr(0, tab);
            if (tab == std::string_view::npos) break;
            rest.remove_prefix(tab + 1);
        }
        if (state.text_column < 0 || state.code_column < 0 || state.text_column >= count ||
            state.code_column >= count) {
            state.malformed.add(number);
            return;
        }
        const std::optional<double> weight = state.weight_column >= 0 && state.weight_column < count
                                                 ? parse_weight(fields[state.weight_column])
                                                 : std::nullopt;
        import_entry(state, fields[state.code_column], fields[state.text_column], number, weight);
        return;
    }
    }
}

namespace {

// Whether offer a is the better key for its character's slot: one that no
// pattern excludes before one that one does, then by the rule.
bool better(const KeyOffer& a, const KeyOffer& b, KeyRule rule) {
    if (a.excluded != b.excluded) return !a.excluded;
    const auto weight = [](const KeyOffer& o) { return o.weighted ? o.weight : 0.0; };
    switch (rule) {
    case KeyRule::longest:
        if (a.length != b.length) return a.length > b.length;
        if (weight(a) != weight(b)) return weight(a) > weight(b);
        return a.order < b.order;
    case KeyRule::weight:
        if (weight(a) != weight(b)) return weight(a) > weight(b);
        if (a.length != b.length) return a.length > b.length;
        return a.order < b.order;
    case KeyRule::first: return a.order < b.order;
    case KeyRule::last: break;
    }
    return a.order > b.order;
}

}  // namespace

ChosenKeys choose_keys(const ImportState& state) {
    ChosenKeys chosen;
    chosen.slots.assign(static_cast<std::size_t>(state.set->slot_count) * max_key_bytes, '\0');
    std::vector<const KeyOffer*> offers;
    offers.reserve(state.offers.size());
    for (const KeyOffer& o : state.offers) offers.push_back(&o);
    std::stable_sort(offers.begin(), offers.end(),
                     [](const KeyOffer* a, const KeyOffer* b) { return a->index < b->index; });
    for (std::size_t first = 0; first < offers.size();) {
        std::size_t last = first + 1;
        while (last < offers.size() && offers[last]->index == offers[first]->index) ++last;
        const KeyOffer* best = offers[first];
        for (std::size_t i = first + 1; i < last; ++i)
            if (better(*offers[i], *best, state.rule)) best = offers[i];
        std::memcpy(&chosen.slots[std::size_t{best->index} * max_key_bytes], best->key, best->length);
        // The character's other keys, each once.
        bool several = false;
        for (std::size_t i = first; i < last; ++i) {
            const KeyOffer* o = offers[i];
            if (o->text() == best->text()) continue;
            bool seen = false;
            for (std::size_t j = first; j < i && !seen; ++j) seen = offers[j]->text() == o->text();
            if (seen) continue;
            chosen.others.push_back(o);
            several = true;
        }
        chosen.characters_with_several += several;
        first = last;
    }
    std::sort(chosen.others.begin(), chosen.others.end(),
              [](const KeyOffer* a, const KeyOffer* b) { return a->order < b->order; });
    return chosen;
}

std::string table_text(const ImportState& state, const ChosenKeys& chosen, long& written, long& left_out) {
    const CharSet& set = *state.set;
    DictionaryImage image;
    image.header.max_key_len = static_cast<std::uint8_t>(max_key_bytes);
    image.set = set.id;
    image.slots = chosen.slots;
    std::size_t longest = 0;
    int keyed = 0;
    for (int c = 0; c < set.slot_count; ++c) {
        const std::size_t n = slot_key(image, c).size();
        longest = std::max(longest, n);
        keyed += n > 0 ? 1 : 0;
    }
    const std::size_t record = max_key_bytes + 2;
    for (std::size_t r = 0; r + record <= state.preview.size(); r += record) {
        longest = std::max(longest, key_text(&state.preview[r], max_key_bytes).size());
    }
    for (const KeyOffer* o : chosen.others) longest = std::max<std::size_t>(longest, o->length);
    const int width = static_cast<int>(std::max<std::size_t>(longest, 4));
    std::string text = "# Imported by tabimport from a table in the " + std::string(peer_format_name(state.format)) +
                       " format: " + std::to_string(keyed) + " keyed characters.\n";
    // The wildcard symbol: the source's, else '?' where no key holds one.
    std::uint8_t wildkey = state.wildkey;
    if (wildkey == 0) {
        bool held = std::memchr(image.slots.data(), '?', image.slots.size()) != nullptr;
        for (std::size_t r = 0; r + record <= state.preview.size() && !held; r += record)
            held = std::memchr(&state.preview[r], '?', max_key_bytes) != nullptr;
        for (const KeyOffer* o : chosen.others) held = held || o->text().find('?') != std::string_view::npos;
        if (held) {
            text += "# No wildcard symbol: the table names none, and its keys hold '?'.\n";
        } else {
            wildkey = '?';
        }
    }
    text += compile_comment("Compile it with", set, width, wildkey);
    // Every key imported holds bytes 0x01..0x7F only, which a table can hold.
    // The table compiler takes records while the section is shorter than
    // its limit.
    const std::size_t room = static_cast<std::size_t>(width) + 2;
    std::size_t section = 0;
    written = left_out = 0;
    if (!state.preview.empty() || !chosen.others.empty()) {
        text += keyword_line(TableSection::preview);
        for (std::size_t r = 0; r + record <= state.preview.size(); r += record, section += room) {
            text += *table_line(key_text(&state.preview[r], max_key_bytes), TableSection::preview,
                                std::string_view(&state.preview[r + max_key_bytes], 2));
        }
        for (const KeyOffer* o : chosen.others) {
            if (section >= preview_section_limit) {
                ++left_out;
                continue;
            }
            const BytePair b = bytes_of(set, static_cast<CharIndex>(o->index));
            const char code[2] = {static_cast<char>(b.lead), static_cast<char>(b.trail)};
            text += *table_line(o->text(), TableSection::preview, {code, 2});
            section += room;
            ++written;
        }
    }
    text += keyword_line(TableSection::dictionary);
    for_each_key(image, key_order(image, {0, set.slot_count}),
                 [&](std::string_view key, const std::uint16_t* first, const std::uint16_t* last) {
                     text += *table_line(key, TableSection::dictionary, codes_text(set, first, last));
                 });
    return text;
}

std::string import_warnings(const ImportState& state, const ChosenKeys& chosen, long written, long left_out) {
    const auto line = [](const char* what, const Tally& t) -> std::string {
        if (t.count == 0) return "";
        std::string lines;
        for (std::size_t i = 0; i < t.first_lines.size(); ++i)
            lines += (i ? ", " : "") + std::to_string(t.first_lines[i]);
        return "Warning: " + std::to_string(t.count) + " " + what + " (line" + (t.count > 1 ? "s " : " ") + lines +
               (t.count > static_cast<long>(t.first_lines.size()) ? ", ..." : "") + ")\n";
    };
    const std::string set_name = state.set->name;
    return line("entries of more than one character passed over", state.phrases) +
           line(("characters that are not in " + set_name + " passed over").c_str(), state.outside) +
           line("keys longer than 8 bytes cut", state.cut) +
           line("keys with bytes that need an escape written escaped", state.escaped) +
           line("malformed lines passed over", state.malformed) +
           line("lines that are no UTF-8 passed over", state.invalid_utf8) +
           line("exclude patterns that are no regular expression passed over", state.bad_patterns) +
           (chosen.characters_with_several == 0
                ? ""
                : "Warning: " + std::to_string(chosen.characters_with_several) +
                      " characters with several keys: the others written as " + std::to_string(written) +
                      " preview records" +
                      (left_out > 0 ? ", " + std::to_string(left_out) + " left out (the section is full)" : "") + "\n");
}

}  // namespace glyphora::tabimport
