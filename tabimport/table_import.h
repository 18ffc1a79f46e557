// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the UTF-8 table of another input method and keeping, for every
// character of the chosen set, the last key the table gives it: the key
// that the table compiler would keep from the same lines.
#pragma once

#include <cstdint>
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

struct ImportState {
    PeerFormat format = PeerFormat::fcitx;
    const CharSet* set = &gb2312_set;
    // The key of every character, max_key_bytes a slot, zero-padded.
    std::vector<char> slots;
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
    int columns_seen = -1;
    Tally phrases;       // entries of more than one character
    Tally outside;       // characters that are not in the set
    Tally cut;           // keys longer than max_key_bytes, cut
    Tally escaped;       // keys with bytes the table writes escaped
    Tally malformed;     // lines that are no entry of the format
    Tally invalid_utf8;  // lines that are no UTF-8
};

ImportState make_state(PeerFormat format, const CharSet& set);

// Takes one text line (without its line end), numbered from 1.
void import_line(ImportState& state, std::string_view line, long number);

// Takes one entry: a key and the text it gives (one character or more).
void import_entry(ImportState& state, std::string_view key, std::string_view text, long number);

// The table compiler's table of what was imported: a comment with the
// command that compiles it, the preview section, then one line per key.
std::string table_text(const ImportState& state);

// The warnings, one line for each kind of line passed over or changed.
std::string import_warnings(const ImportState& state);

}  // namespace glyphora::tabimport
