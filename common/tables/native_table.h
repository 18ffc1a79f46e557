// SPDX-License-Identifier: GPL-3.0-or-later
// The table compiler's own table, in the codes of its character set (GB
// 2312, Big5, GBK or Big5-HKSCS): comment lines, a preview section, then a
// dictionary section of a key and its characters a line, in the grammar of
// line_grammar. The UTF-8 table (utf8_table) is the same with its
// characters in UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/char_sets.h"
#include "common/key_escape.h"
#include "common/set_fit.h"
#include "common/tables/line_grammar.h"
#include "common/tables/table.h"
#include "common/tables/tally.h"
#include "common/text_stream.h"

namespace glyphora {

// The compiler appends preview records only while the section is shorter
// than this, so a section holds at most 65534 bytes.
inline constexpr std::uint16_t preview_section_limit = 65528;
inline constexpr std::size_t preview_buffer_size = 65535;

// Reading. A table is read a piece of a line at a time (a line of any
// length costs no more memory than a block), and each character of an
// entry goes at once to the dictionary being built, through a sink.

// Where the reader is in the current line.
enum class LinePhase {
    lead,        // control bytes before the key
    key,         // the key, held until it is whole
    long_key,    // a key too long to hold, decoded as it comes
    white,       // white space between the key and the characters
    pairs,       // the characters: two-byte codes
    after_pair,  // bytes below 0x80 after a placed character
    done,        // nothing more to take from the line
};

// The key of the current entry as a slot or record stores it: width bytes
// of the line from the start of the decoded key (its NUL, the old tail of
// an escaped key, the start of the characters), 0 beyond the line's text.
struct NativeKey {
    char bytes[8] = {};
    bool unstorable = false;  // a byte the stored form cannot keep reaches the file (0x0D, 0x1A)
};

// What the dictionary does with the table: at a keyword line, and with each
// character of the set that an entry gives (false: a code the dictionary
// has no place for, counted as foreign).
struct NativeSink {
    void* target = nullptr;
    void (*open_section)(void* target, TableSection section) = nullptr;
    bool (*place)(void* target, const NativeKey& key, std::uint8_t lead, std::uint8_t trail) = nullptr;
};

struct NativeReader {
    const CharSet* set = &gb2312_set;
    std::size_t width = 4;  // the key bytes a slot takes
    NativeSink sink;
    TableSection section = TableSection::head;
    long line_number = -1;
    bool saw_keyword = false;  // a BEGINPREVIEW or BEGINDICTIONARY line was read
    Tally foreign_codes;       // codes of 0x80 and above that name no character of the set
    Tally empty_entries;       // entry lines that give no character
    Tally cut_keys;            // keys that, decoded, are longer than the width, cut to it
    SetFit fit;                // the codes of the entries, counted in each set
    // The current line.
    LinePhase phase = LinePhase::lead;
    NativeKey key;
    bool gave_character = false;  // a character of the line went to the sink
    KeyDecoder long_key;          // the key in the long_key phase
};

// The exit code of a run that met a key running to the end of its line.
inline constexpr int exit_key_at_line_end = 2;

// Reads one piece of an input line; the piece is changed in place.
// Returns how many bytes at its end to keep for the next piece (a key that
// is not whole yet, a lead byte without its trail).
std::size_t read_native_piece(NativeReader& reader, const LinePiece& piece);

// The table compiler's command line for a table of the set with keys up to
// width bytes and the wildcard symbol (0: none), quoted for a shell.
std::string compile_command(const CharSet& set, int width, std::uint8_t wildkey);

// The text of a comment that gives the command: "<lead>: <command> < table > dictionary".
std::string compile_comment(std::string_view lead, const CharSet& set, int width, std::uint8_t wildkey);

// The wildcard symbol as a table's comments give it: 'c' (0xNN) for a
// printable one, (0xNN) for any other.
std::string wildkey_text(std::uint8_t wildkey);

// The symbol a comment line gives after "wildkey symbol ", if it gives one.
std::optional<std::uint8_t> wildkey_of_comment(std::string_view line);

// Writes the comments ("# " and each), the preview section where the table
// has one (its entries of the preview section, in their order), then the
// dictionary section: a line for each run of entries of one code, their
// texts one after the other. Every code is one escaped_key can write.
void write_native_table(const Table& table, TextWriter& out);

}  // namespace glyphora
