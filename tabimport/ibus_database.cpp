// SPDX-License-Identifier: GPL-3.0-or-later
#include "tabimport/ibus_database.h"

#include <sqlite3.h>

#include <cstring>
#include <fstream>

#include "common/fatal.h"

namespace glyphora::tabimport {

// Recognises an SQLite file by its first 16 bytes and feeds the rows of its phrases table to the
// import state. Each row with both texts goes to import_entry in id order, its id passed along
// with it. Failures to open, prepare or step end the run through fail, after the handle is closed.
bool is_sqlite_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[16] = {};
    in.read(magic, sizeof magic);
    // The literal's 15 characters and its closing NUL make the 16 bytes compared; a shorter or
    // unopened file fails the count.
    return in.gcount() == sizeof magic && std::memcmp(magic, "SQLite format 3", 16) == 0;
}

void import_ibus_database(ImportState& state, const std::string& path) {
    sqlite3* db = nullptr;
    // Opened read-only: the file is only read, whatever its name says.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, so it is closed here too.
        sqlite3_close(db);
        fail(exit_failure, "Unable to open the database " + path + "\n");
    }
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT id, tabkeys, phrase FROM phrases ORDER BY id", -1, &rows, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        fail(exit_failure, "The database " + path + " has no phrases table\n");
    }
    state.saw_header = true;
    int step;
    while ((step = sqlite3_step(rows)) == SQLITE_ROW) {
        const long id = static_cast<long>(sqlite3_column_int64(rows, 0));
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
        // Asked for after the text, so the length is that of the UTF-8 form.
        const int key_len = sqlite3_column_bytes(rows, 1);
        const auto* phrase = reinterpret_cast<const char*>(sqlite3_column_text(rows, 2));
        const int phrase_len = sqlite3_column_bytes(rows, 2);
        if (key == nullptr || phrase == nullptr) {
            state.malformed.add(id);
            continue;
        }
        import_entry(state, {key, static_cast<std::size_t>(key_len)}, {phrase, static_cast<std::size_t>(phrase_len)},
                     id);
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    // Any end but SQLITE_DONE is an error, so rows already imported don't pass for a whole table.
    if (step != SQLITE_DONE) fail(exit_failure, "Read error on the database " + path + "\n");
}

}  // namespace glyphora::tabimport
