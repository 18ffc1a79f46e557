// SPDX-License-Identifier: GPL-3.0-or-later
// The sections and keywords of an input table, shared by the programs that
// read tables and the programs that write them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/char_sets.h"

namespace glyphora {

// Lines before the first keyword are ignored; after BEGINPREVIEW each entry
// is a preview record, after BEGINDICTIONARY it sets its characters' keys.
enum class TableSection { head, preview, dictionary };

inline constexpr std::string_view preview_keyword = "BEGINPREVIEW";
inline constexpr std::string_view dictionary_keyword = "BEGINDICTIONARY";

// The compiler appends preview records only while the section is shorter
// than this, so a section holds at most 65534 bytes.
inline constexpr std::uint16_t preview_section_limit = 65528;
inline constexpr std::size_t preview_buffer_size = 65535;

// The table compiler's command line for a table of the set with keys up to
// width bytes and the wildcard symbol (0: none), quoted for a shell.
std::string compile_command(const CharSet& set, int width, std::uint8_t wildkey);

}  // namespace glyphora
