// Compiling an input table, one line at a time, into the key slots and
// preview records of a dictionary held in memory.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dictionary_file.h"
#include "options.h"
#include "text_stream.h"

namespace glyphora::tabulon {

enum class Section { head, preview, dictionary };

// Preview records are appended only while the section is shorter than this.
inline constexpr std::uint16_t preview_cap = 65528;
inline constexpr std::size_t preview_buffer_size = 65535;

struct TabulonContext {
    TabulonOptions options;
    std::size_t width = 4;         // max_key_len
    std::vector<char> slots;       // table1, then table2 for Big5
    std::vector<char> dic_pre;     // allocated at BEGINPREVIEW
    bool has_preview = false;
    std::uint16_t preview_len = 0;
    Section section = Section::head;
    long line_number = -1;
    long dropped_records = 0;
    // Keys holding a byte that the stored form cannot keep, found where they
    // are stored: slot number to line, and the first such preview record.
    std::map<int, long> unstorable_slots;
    long unstorable_preview_line = -1;
};

// Allocates the slot tables for the options' mode and width.
TabulonContext make_context(const TabulonOptions& options);

bool acceptable_pair(CompileMode mode, std::uint8_t lead, std::uint8_t trail);

// Slot number of an acceptable pair, or -1 when the pair has no slot.
int slot_of(CompileMode mode, std::uint8_t lead, std::uint8_t trail);

// Handles one input line (its 0x0A included); the line is changed in place.
void compile_line(TabulonContext& ctx, std::string& line);

// The header of the dictionary built so far.
DicHeader dictionary_header(const TabulonContext& ctx);

// Ends the run if any byte of the dictionary would be lost in its stored form.
void check_storable(const TabulonContext& ctx);

void write_dictionary(const TabulonContext& ctx, TextWriter& out);

}  // namespace glyphora::tabulon
