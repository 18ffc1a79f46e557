// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/tables/ibus_database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>

#include "common/fatal.h"
#include "common/search_path.h"

namespace glyphora {

namespace {

// The URI of a path taken literally: every byte but the unreserved ones
// percent-encoded, so that no "?", "#" or "%" in a name reaches SQLite as
// part of the URI, and a name that begins with "file:" is a name. The
// database is opened read-only and immutable: SQLite then neither writes
// nor creates anything (no journal, no -wal or -shm file), and takes no
// lock, whatever the file's journal mode says.
std::string read_only_uri(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = path.empty() || path[0] != '/' ? "file:" : "file://";
    for (const char c : path) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~' || c == '/') {
            uri += c;
        } else {
            uri += '%';
            uri += hex[b >> 4];
            uri += hex[b & 0x0F];
        }
    }
    return uri + "?mode=ro&immutable=1";
}

// The database and its statements, closed however the run leaves them.
struct Database {
    sqlite3* db = nullptr;
    ~Database() { sqlite3_close(db); }
};
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Ends the run with what SQLite says went wrong; running out of memory
// ends it as any allocation failure does.
[[noreturn]] void database_failure(sqlite3* db, int code, const std::string& path) {
    const std::string said = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    if ((code & 0xFF) == SQLITE_NOMEM) throw std::bad_alloc();
    if (said.rfind("no such table: phrases", 0) == 0) {
        fail(exit_failure, "The database " + path + " has no phrases table\n");
    }
    fail(exit_failure, "Unable to read the database " + path + ": " + said + "\n");
}

// A damaged database can give changed rows without any error: the check
// looks at every page and index before a row is taken.
void check_integrity(sqlite3* db, const std::string& path) {
    Statement check;
    int code = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check.stmt, nullptr);
    if (code != SQLITE_OK) database_failure(db, code, path);
    // "ok", or the problems found, a row each (a row may hold several
    // lines); the first two are told, on one line.
    std::string found;
    int told = 0;
    while ((code = sqlite3_step(check.stmt)) == SQLITE_ROW) {
        const auto* said = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
        std::string_view rest = said != nullptr ? said : "?";
        while (!rest.empty() && told < 2) {
            const std::string_view line = rest.substr(0, rest.find('\n'));
            rest.remove_prefix(std::min(rest.size(), line.size() + 1));
            if (line.empty() || line.rfind("***", 0) == 0) continue;  // "*** in database main ***"
            found += (told++ > 0 ? "; " : "") + std::string(line);
        }
    }
    if (code != SQLITE_DONE) database_failure(db, code, path);
    if (found != "ok") fail(exit_failure, "The database " + path + " fails its integrity check: " + found + "\n");
}

}  // namespace

bool is_sqlite_file(const std::string& path) {
    // Only a regular file can be a database: a pipe or a terminal is not
    // probed, since the bytes the probe read would be lost to the table.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    FileCloser closer(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    char magic[16] = {};
    const ssize_t got = ::pread(fd, magic, sizeof magic, 0);
    if (got < 0) fail(exit_failure, read_error_message(path, errno));
    return got == static_cast<ssize_t>(sizeof magic) && std::memcmp(magic, "SQLite format 3", 16) == 0;
}

Table read_ibus_database(const std::string& path, TableRead& read) {
    Table table;
    Database d;
    int code = sqlite3_open_v2(read_only_uri(path).c_str(), &d.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (code != SQLITE_OK) database_failure(d.db, code, path);
    check_integrity(d.db, path);
    // The frequency is each key's weight, where the table has one.
    Statement rows;
    code =
        sqlite3_prepare_v2(d.db, "SELECT id, tabkeys, phrase, freq FROM phrases ORDER BY id", -1, &rows.stmt, nullptr);
    if (code != SQLITE_OK &&
        std::string_view(sqlite3_errmsg(d.db)).find("no such column: freq") != std::string_view::npos) {
        code = sqlite3_prepare_v2(d.db, "SELECT id, tabkeys, phrase FROM phrases ORDER BY id", -1, &rows.stmt, nullptr);
    }
    if (code != SQLITE_OK) database_failure(d.db, code, path);
    const bool weighted = sqlite3_column_count(rows.stmt) == 4;
    read.found = true;
    while ((code = sqlite3_step(rows.stmt)) == SQLITE_ROW) {
        const long id = static_cast<long>(sqlite3_column_int64(rows.stmt, 0));
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows.stmt, 1));
        const int key_len = sqlite3_column_bytes(rows.stmt, 1);
        const auto* phrase = reinterpret_cast<const char*>(sqlite3_column_text(rows.stmt, 2));
        const int phrase_len = sqlite3_column_bytes(rows.stmt, 2);
        if (key == nullptr || phrase == nullptr) {
            // A NULL, or a text that could not be had for want of memory.
            if (sqlite3_errcode(d.db) == SQLITE_NOMEM) throw std::bad_alloc();
            read.malformed.add(id);
            continue;
        }
        std::optional<double> weight;
        if (weighted && sqlite3_column_type(rows.stmt, 3) != SQLITE_NULL) weight = sqlite3_column_double(rows.stmt, 3);
        TableEntry entry;
        entry.code.assign(key, static_cast<std::size_t>(key_len));
        entry.text.assign(phrase, static_cast<std::size_t>(phrase_len));
        entry.weight = weight;
        entry.line = id;
        count_text(read, entry.text);
        table.entries.push_back(std::move(entry));
    }
    if (code != SQLITE_DONE) database_failure(d.db, code, path);
    return table;
}

}  // namespace glyphora
