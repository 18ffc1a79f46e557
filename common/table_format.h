// SPDX-License-Identifier: GPL-3.0-or-later
// The text of an input table, for the programs that read tables and the
// programs that write them: its sections and keywords, its lines of a key
// and characters, and the comments that say how to compile it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/char_sets.h"
#include "common/dictionary_file.h"

namespace glyphora {

// Lines before the first keyword are ignored; after BEGINPREVIEW each entry
// is a preview record, after BEGINDICTIONARY it sets its characters' keys.
enum class TableSection { head, preview, dictionary };

inline constexpr std::string_view preview_keyword = "BEGINPREVIEW";
inline constexpr std::string_view dictionary_keyword = "BEGINDICTIONARY";

// The keyword line that opens a section (preview or dictionary).
std::string keyword_line(TableSection section);

// The compiler appends preview records only while the section is shorter
// than this, so a section holds at most 65534 bytes.
inline constexpr std::uint16_t preview_section_limit = 65528;
inline constexpr std::size_t preview_buffer_size = 65535;

// A line of a section: the key escaped for it (escaped_key), a space, the
// characters' text, the line end. None for a key no table can hold.
std::optional<std::string> table_line(std::string_view key, TableSection section, std::string_view characters);

// The keys of a dictionary in key order (order is key_order of its slots),
// each with its characters in code order: visit(key, first, last) for each
// run [first, last) of order that shares one key text. Characters without a
// key are passed over.
template <class Visit>
void for_each_key(const DictionaryImage& image, const std::vector<std::uint16_t>& order, Visit visit) {
    for (std::size_t first = 0; first < order.size();) {
        const std::string_view key = slot_key(image, order[first]);
        std::size_t last = first + 1;
        while (last < order.size() && slot_key(image, order[last]) == key) ++last;
        if (!key.empty()) visit(key, order.data() + first, order.data() + last);
        first = last;
    }
}

// The code bytes of the characters [first, last) of the set, one after the
// other: the characters of a line of a table in the set's codes.
std::string codes_text(const CharSet& set, const std::uint16_t* first, const std::uint16_t* last);

// The table compiler's command line for a table of the set with keys up to
// width bytes and the wildcard symbol (0: none), quoted for a shell.
std::string compile_command(const CharSet& set, int width, std::uint8_t wildkey);

// A comment line that gives the command: "# <lead>: <command> < table > dictionary".
std::string compile_comment(std::string_view lead, const CharSet& set, int width, std::uint8_t wildkey);

// The wildcard symbol as a table's comments give it: 'c' (0xNN) for a
// printable one, (0xNN) for any other.
std::string wildkey_text(std::uint8_t wildkey);

// The symbol a comment line gives after "wildkey symbol ", if it gives one.
std::optional<std::uint8_t> wildkey_of_comment(std::string_view line);

}  // namespace glyphora
