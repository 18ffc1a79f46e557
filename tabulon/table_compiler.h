// SPDX-License-Identifier: GPL-3.0-or-later
// Compiling an input table, one line at a time, into the key slots and
// preview records of a dictionary held in memory.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/char_sets.h"
#include "common/dictionary_file.h"
#include "common/key_escape.h"
#include "common/table_format.h"
#include "common/text_stream.h"
#include "tabulon/options.h"

namespace glyphora::tabulon {

// Where the compiler is in the current line, which it reads in pieces.
enum class LinePhase {
    lead,        // control bytes before the key
    key,         // the key, held until it is whole
    long_key,    // a key too long to hold, decoded as it comes
    white,       // white space between the key and the characters
    pairs,       // the characters: two-byte codes
    after_pair,  // bytes below 0x80 after a placed character
    done,        // nothing more to take from the line
};

// The state of the current line: the phase, and for an entry the bytes its
// key puts into a slot or record.
struct LineState {
    LinePhase phase = LinePhase::lead;
    char key_bytes[8] = {};
    bool unstorable = false;      // a byte the stored form cannot keep reaches the file
    bool gave_character = false;  // a character of the line was placed (or dropped at a full preview)
    KeyDecoder long_key;          // the key in the long_key phase
};

// Things passed over without an error: how many, and the first line.
struct PassedOver {
    long count = 0;
    long first_line = -1;
    void add(long line) {
        if (count++ == 0) first_line = line;
    }
};

struct TabulonContext {
    TabulonOptions options;
    const CharSet* set = &gb2312_set;
    std::size_t width = 4;      // max_key_len
    std::vector<char> slots;    // every character's slot, in index order
    std::vector<char> dic_pre;  // allocated at BEGINPREVIEW
    bool has_preview = false;
    std::uint16_t preview_len = 0;
    TableSection section = TableSection::head;
    long line_number = -1;
    LineState entry;
    long dropped_records = 0;
    PassedOver foreign_codes;  // codes of 0x80 and above that name no character of the set
    PassedOver empty_entries;  // entry lines that give no character
    PassedOver cut_keys;       // keys that, decoded, are longer than the width, cut to it
    bool saw_keyword = false;  // a BEGINPREVIEW or BEGINDICTIONARY line was read
    // Keys holding a byte that the stored form cannot keep, found where they
    // are stored: slot number to line, and the first such preview record.
    std::map<int, long> unstorable_slots;
    long unstorable_preview_line = -1;
};

// Allocates the slot tables for the options' character set and width.
TabulonContext make_context(const TabulonOptions& options);

// Handles one piece of an input line; the piece is changed in place.
// Returns how many bytes at its end to keep for the next piece (a key that
// is not whole yet, a lead byte without its trail).
std::size_t compile_piece(TabulonContext& ctx, const LinePiece& piece);

// The header of the dictionary built so far.
DicHeader dictionary_header(const TabulonContext& ctx);

// Ends the run if any byte of the dictionary would be lost in its stored form.
void check_storable(const TabulonContext& ctx);

// The warnings of a table that compiled: what was passed over.
std::string compile_warnings(const TabulonContext& ctx);

void write_dictionary(const TabulonContext& ctx, TextWriter& out);

}  // namespace glyphora::tabulon
