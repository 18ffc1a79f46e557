// SPDX-License-Identifier: GPL-3.0-or-later
// The tables and databases of other input methods as tabimport meets them
// in the wild: bytes the stream rule would have eaten, pipes, databases in
// WAL mode or damaged, names that look like URIs, headers cut short.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tabimport/tabimport.h"
#include "tests/support/run_program.h"
#include "tests/support/test_bytes.h"

namespace {

RunResult tabimport(const std::vector<std::string>& args, const std::string& input = "") {
    return run_in_process(glyphora::tabimport::run_tabimport, args, input);
}

// The dictionary lines of an imported table.
std::string body(const RunResult& r) { return logical(r.out.substr(std::min(r.out.find("BEGIN"), r.out.size()))); }

const std::string gong = "\xE5\xB7\xA5", ri = "\xE6\x97\xA5", yue = "\xE6\x9C\x88";  // 工 日 月

void make_db(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_close(db);
}

const std::string phrases_table = "CREATE TABLE phrases (id INTEGER PRIMARY KEY, tabkeys TEXT, phrase TEXT);";

// Text tables are read as they stand: a 0x1A is a byte like any other, a
// CR before the LF ends the line, and a line holding a NUL is malformed.
TEST(PeerInput, TextTablesReadAsTheyStand) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        std::string body;
        std::string err;
    } cases[] = {
        {"a 0x1A line between entries",
         {"-f", "fcitx", "-mg", "-"},
         "[Data]\naaaa " + gong + "\njjjj " + ri + "\n\x1A\nkkkk " + yue + "\n",
         "BEGINDICTIONARY\naaaa \xB9\xA4\njjjj \xC8\xD5\nkkkk \xD4\xC2\n",
         "Warning: 1 malformed line passed over (line 4)\r\n"},
        {"a NUL inside a Rime entry",
         {"-f", "rime", "-mg", "-"},
         "---\nname: t\n...\n" + gong + "\taa" + std::string(1, '\0') + "bb\n" + ri + "\tcc\r\n",
         "BEGINDICTIONARY\ncc \xC8\xD5\n",
         "Warning: 1 malformed line passed over (line 4)\r\n"},
        {"CR LF line ends",
         {"-f", "fcitx", "-mg", "-"},
         "[Data]\r\naaaa " + gong + "\r\n",
         "BEGINDICTIONARY\naaaa \xB9\xA4\n",
         ""},
        {"a Rime header ended with a comment",
         {"-f", "rime", "-mg", "-"},
         "---\nname: t\n...  # the entries\n" + gong + "\taa\n",
         "BEGINDICTIONARY\naa \xB9\xA4\n",
         ""},
    };
    for (const auto& c : cases) {
        const RunResult r = tabimport(c.args, c.input);
        EXPECT_EQ(r.code, 0) << c.name << ": " << r.err;
        EXPECT_EQ(body(r), c.body) << c.name;
        EXPECT_EQ(r.err, said_by("tabimport", c.err)) << c.name;
    }
}

// A Rime file whose header never ends is no Rime dictionary.
TEST(PeerInput, RimeHeaderWithoutItsEnd) {
    for (const std::string header : {"---\nname: t\n", "---\nname: t\n....\n", "---\nname: t\n...x\n"}) {
        const RunResult r = tabimport({"-f", "rime", "-mg", "-"}, header + gong + "\taa\n");
        EXPECT_EQ(r.code, 1) << header;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err,
                  "tabimport: "
                  "The table standard input has no end of its YAML header (a line \"...\"): it is no Rime "
                  "dictionary\r\n");
    }
}

// An ibus-table source read through a pipe: probing it for a database must
// not eat its first block.
TEST(PeerInput, IbusSourceThroughAPipe) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string source = "BEGIN_TABLE\naa\t" + gong + "\t1\nEND_TABLE\n";
    ASSERT_EQ(::write(fds[1], source.data(), source.size()), static_cast<ssize_t>(source.size()));
    ::close(fds[1]);
    const RunResult r = tabimport({"-f", "ibus", "-mg", "/dev/fd/" + std::to_string(fds[0])});
    ::close(fds[0]);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(body(r), "BEGINDICTIONARY\naa \xB9\xA4\n");
}

// A database is only read: in WAL mode, in a directory nobody may write
// to, nothing is created or changed beside it.
TEST(PeerInput, DatabaseOpenedReadOnly) {
    namespace fs = std::filesystem;
    const std::string dir = temp_dir() + "/ro";
    fs::create_directory(dir);
    const std::string db = dir + "/w.db";
    make_db(db, "PRAGMA journal_mode=wal;" + phrases_table + "INSERT INTO phrases VALUES (1, 'a', '" + ri + "');");
    ASSERT_FALSE(fs::exists(db + "-wal"));  // closed cleanly: no WAL file is left
    const auto bytes = read_file(db);
    ::chmod(db.c_str(), 0444);
    ::chmod(dir.c_str(), 0555);
    const RunResult r = tabimport({"-f", "ibus", "-mg", db});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(body(r), "BEGINDICTIONARY\na \xC8\xD5\n");
    EXPECT_FALSE(fs::exists(db + "-wal"));
    EXPECT_FALSE(fs::exists(db + "-shm"));
    EXPECT_EQ(read_file(db), bytes);
    ::chmod(dir.c_str(), 0755);
}

// Every path is a path: one that begins with "file:" names that file.
TEST(PeerInput, PathThatLooksLikeAUri) {
    const std::string dir = temp_dir();
    make_db(dir + "/file:x.db", phrases_table + "INSERT INTO phrases VALUES (1, 'a', '" + ri + "');");
    make_db(dir + "/x.db", phrases_table + "INSERT INTO phrases VALUES (1, 'zzzz', '" + yue + "');");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const RunResult r = tabimport({"-f", "ibus", "-mg", "file:x.db"});
    const RunResult q = tabimport({"-f", "ibus", "-mg", "file:x.db?mode=memory"});
    std::filesystem::current_path(before);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(body(r), "BEGINDICTIONARY\na \xC8\xD5\n");
    EXPECT_EQ(q.code, 1);  // no such file: not the URI's options
}

// SQLite's own word for what is wrong, and damage found before any row is
// trusted.
TEST(PeerInput, DatabaseFailuresSayWhat) {
    const std::string dir = temp_dir();
    make_db(dir + "/noid.db", "CREATE TABLE phrases (tabkeys TEXT, phrase TEXT);");
    make_db(dir + "/good.db", phrases_table + "CREATE INDEX k ON phrases (tabkeys);");
    {
        std::string rows = "BEGIN;";
        for (int i = 1; i <= 3000; ++i)
            rows +=
                "INSERT INTO phrases VALUES (" + std::to_string(i) + ", 'k" + std::to_string(i) + "', '" + ri + "');";
        make_db(dir + "/good.db", rows + "COMMIT;");
    }
    const std::string good = read_file(dir + "/good.db");
    write_file(dir + "/cut.db", good.substr(0, good.size() / 2));
    // A page of the index overwritten: the rows read back as they were,
    // but the index no longer agrees with them.
    std::string damaged = good;
    for (std::size_t i = damaged.size() - 4096 + 100; i < damaged.size() - 4096 + 400; ++i) damaged[i] = 'x';
    write_file(dir + "/damaged.db", damaged);
    const struct {
        const char* file;
        std::string err_begins;
    } cases[] = {
        {"noid.db", "Unable to read the database " + dir + "/noid.db: no such column: id\r\n"},
        {"cut.db", "Unable to read the database " + dir + "/cut.db: "},
        {"damaged.db", "The database " + dir + "/damaged.db fails its integrity check: "},
    };
    for (const auto& c : cases) {
        const RunResult r = tabimport({"-f", "ibus", "-mg", dir + "/" + c.file});
        EXPECT_EQ(r.code, 1) << c.file;
        EXPECT_EQ(r.out, "") << c.file;
        EXPECT_EQ(r.err.substr(0, c.err_begins.size() + 11), "tabimport: " + c.err_begins) << c.file << ": " << r.err;
    }
    EXPECT_EQ(tabimport({"-f", "ibus", "-mg", dir + "/good.db"}).code, 0);
}

}  // namespace
