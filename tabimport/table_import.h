// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the UTF-8 table of another input method and keeping, for every
// character of the chosen set, the key a user would choose among those the
// table gives it (by a KeyRule, never one the source excludes from
// encoding while there is another), and its other keys as preview records.
#pragma once

#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "common/char_sets.h"
#include "tabimport/options.h"

namespace glyphora::tabimport {

inline constexpr std::size_t max_key_bytes = 8;  // the widest key a dictionary holds

// Lines passed over or changed, of one kind: how many, and the first few.
struct Tally {
    long count = 0;
    std::vector<long> first_lines;
    void add(long line);
};

// A key the source gives a character, in the source's order.
struct KeyOffer {
    std::uint16_t index = 0;  // the character
    std::uint8_t length = 0;
    char key[max_key_bytes] = {};
    bool excluded = false;  // a pattern excludes it from the slot while the character has another key
    bool weighted = false;  // the source gives it a weight
    double weight = 0;
    std::uint32_t order = 0;
    std::string_view text() const { return {key, length}; }
};

struct ImportState {
    PeerFormat format = PeerFormat::fcitx;
    const CharSet* set = &gb2312_set;
    KeyRule rule = KeyRule::longest;
    std::vector<std::regex> excluded;  // -x, and the source's own exclude patterns
    std::vector<KeyOffer> offers;      // every key of a character of the set, in the source's order
    // Preview records of a Glyphora table in UTF-8: key slot, then the code.
    std::vector<char> preview;
    std::uint8_t wildkey = 0;  // the table's wildcard symbol, 0 for none
    bool in_data = false;      // past the header of the format
    bool saw_header = false;   // the format's data section was found
    bool yaml_begun = false;   // rime: the "---" that begins the header was found
    bool in_preview = false;   // utf8: inside BEGINPREVIEW
    // rime: the columns of the text and the code (the header's "columns:"
    // list; text, then code, unless it says otherwise), and the list being read.
    int text_column = 0;
    int code_column = 1;
    int weight_column = 2;
    int columns_seen = -1;
    // rime: inside the header's "encoder:" map, and its exclude_patterns list.
    bool in_encoder = false;
    bool in_exclude_patterns = false;
    Tally bad_patterns;  // exclude patterns of the source that are no regular expression
    // Entries (Glyphora lines) with bytes of 0x80 and above in their text,
    // and those of them that are UTF-8: a table where fewer than half of the
    // former are UTF-8 is in GB or Big5. Counted as the texts are decoded.
    long high_lines = 0;
    long utf8_lines = 0;
    Tally phrases;       // entries of more than one character
    Tally outside;       // characters that are not in the set
    Tally cut;           // keys longer than max_key_bytes, cut
    Tally escaped;       // keys with bytes the table writes escaped
    Tally malformed;     // lines that are no entry of the format
    Tally invalid_utf8;  // lines that are no UTF-8
};

// Ends the run with a message when a pattern is no regular expression.
ImportState make_state(PeerFormat format, const CharSet& set, KeyRule rule = KeyRule::longest,
                       const std::vector<std::string>& excluded = {});

// Takes one text line (without its line end), numbered from 1.
void import_line(ImportState& state, std::string_view line, long number);

// Takes one entry: a key, the text it gives (one character or more), and
// the weight the source gives it, if any.
void import_entry(ImportState& state, std::string_view key, std::string_view text, long number,
                  std::optional<double> weight = std::nullopt);

// A weight as the sources write it: a number, perhaps a percentage.
std::optional<double> parse_weight(std::string_view text);

// The key each character's slot takes (by the state's rule), and the other
// keys as preview records in the source's order: max_key_bytes a slot and
// a record's key.
struct ChosenKeys {
    std::vector<char> slots;
    std::vector<const KeyOffer*> others;
    long characters_with_several = 0;
};
ChosenKeys choose_keys(const ImportState& state);

// The table compiler's table of what was imported: a comment with the
// command that compiles it, the preview section, then one line per key.
// written and left_out count the other keys that became preview records
// and those that found no room.
std::string table_text(const ImportState& state, const ChosenKeys& chosen, long& written, long& left_out);

// The warnings, one line for each kind of line passed over or changed.
std::string import_warnings(const ImportState& state, const ChosenKeys& chosen, long written, long left_out);

}  // namespace glyphora::tabimport
