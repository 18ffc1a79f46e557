// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/tables/table.h"

namespace glyphora {

void add_entry(Table& table, std::string_view code, std::string text, TableSection section) {
    TableEntry e;
    e.code = code;
    e.text = std::move(text);
    e.section = section;
    table.entries.push_back(std::move(e));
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
