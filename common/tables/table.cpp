// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/tables/table.h"

#include <algorithm>

#include "common/fatal.h"

namespace glyphora {

namespace {

// Ends the run when the store would pass what a TextRef can point into.
void check_store_room(const Table& table, std::size_t more) {
    if (more > UINT32_MAX - table.store.size())
        fail(exit_failure, "The table is too large: its codes and texts pass 4 GiB\n");
}

}  // namespace

TableEntry& add_entry(Table& table, std::string_view code, std::string_view text, TableSection section) {
    TableEntry e;
    e.code = table.keep(code);
    e.text_size = table.keep(text).size;  // right after the code
    e.section = section;
    return table.entries.emplace_back(e);
}

TextRef Table::keep(std::string_view text) {
    check_store_room(*this, text.size());
    const TextRef r{static_cast<std::uint32_t>(store.size()), static_cast<std::uint32_t>(text.size())};
    store.append(text);
    return r;
}

std::uint32_t Table::keep_stem(std::string_view stem) {
    if (stem.empty()) return 0;
    stems.push_back(keep(stem));
    return static_cast<std::uint32_t>(stems.size());
}

void reserve_for_file(Table& table, std::size_t file_bytes) {
    // The store holds less than the file (no field separators, no line
    // ends). Entry lines have eight bytes or more in the peers' tables; the
    // entries of a table of shorter ones grow past the room.
    table.store.reserve(std::min<std::size_t>(file_bytes, UINT32_MAX));
    table.entries.reserve(file_bytes / 8 + 1);
}

void append_entries(Table& into, const Table& from) {
    check_store_room(into, from.store.size());
    const auto shift = static_cast<std::uint32_t>(into.store.size());
    const auto stems = static_cast<std::uint32_t>(into.stems.size());
    for (const TextRef r : from.stems) into.stems.push_back({r.at + shift, r.size});
    into.store += from.store;
    into.entries.reserve(into.entries.size() + from.entries.size());
    for (TableEntry e : from.entries) {
        e.code.at += shift;
        if (e.stem != 0) e.stem += stems;
        into.entries.push_back(e);
    }
}

bool is_one_line_name(std::string_view name) {
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

const std::string* setting_of(const Table& table, const std::string& name) {
    for (const TableSetting& s : table.settings)
        if (s.name == name) return &s.value;
    return nullptr;
}

}  // namespace glyphora
