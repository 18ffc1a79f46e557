// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/tables/table.h"

namespace glyphora {

const std::string* setting_of(const Table& table, const std::string& name) {
    for (const TableSetting& s : table.settings)
        if (s.name == name) return &s.value;
    return nullptr;
}

}  // namespace glyphora
