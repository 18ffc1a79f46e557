// SPDX-License-Identifier: GPL-3.0-or-later
// Every format's writer and reader over the one table value: what a writer
// writes, the reader of the same format gives back.
#include "common/tables/formats.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "common/fatal.h"
#include "common/tables/rime_table.h"
#include "common/tables/tally.h"
#include "common/text_stream.h"

using namespace glyphora;

namespace {

// Tables built in memory are sent through a format's writer into a temporary file and back through
// its reader, then compared field by field, as far as that format can hold the field. Other tests
// feed each reader input that lacks its format's opening marker, and check the counters that turn
// the lines of malformed input into one warning. Entries are added through a helper that also sets
// the weight, its presence and its percent mark, since those three together decide what a writer
// has to express.
void entry(Table& table, std::string_view code, std::string_view text, std::optional<double> weight = std::nullopt,
           bool percent = false) {
    TableEntry& e = add_entry(table, code, text, TableSection::dictionary);
    e.has_weight = weight.has_value();
    e.weight = weight.value_or(0);
    e.weight_is_percent = percent;
}

// The table written in the format, then read back from the file.
Table written_and_read(PeerFormat format, const Table& table, TableRead& read, std::string& bytes) {
    // A temporary file takes output of any length without a reader at the other end, can be
    // rewound, and is gone after fclose.
    std::FILE* file = std::tmpfile();
    const int fd = fileno(file);
    TextWriter out = make_writer(fd);
    write_peer_table(format, table, out);
    // The writer buffers, so its text must reach the file before lseek measures the size.
    EXPECT_TRUE(flush(out));
    bytes.assign(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)), '\0');
    EXPECT_EQ(::pread(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ::lseek(fd, 0, SEEK_SET);
    // The measuring lseek left the offset at the end and pread does not move it, so the reader
    // would find nothing without the rewind just before.
    Table back = read_peer_table(format, fd, "table", read);
    std::fclose(file);
    return back;
}

// One format and what survives a trip through it. A false flag skips the comparison of that part,
// since the format has no place for it; grammar and rule_line are put into the table only where
// rule is true.
struct RoundTrip {
    PeerFormat format;
    bool settings;  // the format holds the name, key letters and length
    bool weights;   // and the entries' weights
    bool rule;      // and a phrase rule of its grammar
    RuleGrammar grammar;
    std::string rule_line;
};

TEST(TableFormats, WhatEachWriterWritesItsReaderGivesBack) {
    const RoundTrip trips[] = {
        {PeerFormat::fcitx, true, false, true, RuleGrammar::fcitx, "e2=p11+p12+p21+p22"},
        {PeerFormat::ibus, true, true, true, RuleGrammar::ibus, "ce2:p11+p12+p21+p22;ca4:p11+p21+p31+p-11"},
        {PeerFormat::rime, false, true, false, RuleGrammar::rime, ""},
        {PeerFormat::utf8, false, false, false, RuleGrammar::fcitx, ""},
    };
    for (const RoundTrip& t : trips) {
        SCOPED_TRACE(std::string(peer_format_name(t.format)));
        Table table;
        table.name = "wubi";
        table.key_letters = "abcdefghijklmnopqrstuvwxy";
        table.max_code_length = 4;
        if (t.rule) table.phrase_rule = PhraseRule{t.grammar, {t.rule_line}};
        // The entries cover one text under two codes, a fractional weight, a text of two
        // characters, and an entry without a weight. The percent mark is set for Rime alone.
        entry(table, "a", "工", 10);
        entry(table, "aaaa", "工", 2.5);
        entry(table, "ggll", "一一", 30, t.format == PeerFormat::rime);
        entry(table, "q", "我");
        TableRead read;
        std::string bytes;
        const Table back = written_and_read(t.format, table, read, bytes);
        EXPECT_TRUE(read.found) << bytes;
        EXPECT_EQ(read.malformed.count, 0) << bytes;
        if (t.settings) {
            EXPECT_EQ(back.key_letters, table.key_letters);
            EXPECT_EQ(back.max_code_length, 4);
            if (t.format == PeerFormat::ibus) {
                EXPECT_EQ(back.name, "wubi");
            }
        }
        if (t.format == PeerFormat::rime) {
            EXPECT_EQ(back.name, "wubi");
        }
        if (t.rule) {
            ASSERT_TRUE(back.phrase_rule.has_value()) << bytes;
            EXPECT_EQ(back.phrase_rule->grammar, t.grammar);
            EXPECT_EQ(back.phrase_rule->lines, table.phrase_rule->lines);
        }
        // The UTF-8 table has a line a key, an entry a character.
        std::vector<std::pair<std::string, std::string>> want, got;
        for (const TableEntry& e : table.entries) {
            if (t.format != PeerFormat::utf8) {
                want.emplace_back(table.code(e), table.text(e));
                continue;
            }
            // Each character used here takes three bytes in UTF-8, so steps of 3 split the text:
            // "一一" under ggll becomes two entries with the same code.
            for (std::size_t i = 0; i < e.text_size; i += 3)
                want.emplace_back(table.code(e), table.text(e).substr(i, 3));
        }
        for (const TableEntry& e : back.entries) got.emplace_back(back.code(e), back.text(e));
        EXPECT_EQ(got, want) << bytes;
        if (t.weights) {
            ASSERT_EQ(back.entries.size(), table.entries.size());
            for (std::size_t i = 0; i < table.entries.size(); ++i) {
                // The different defaults matter for "我", which has no weight: it must come back
                // with a real weight of 0, as a missing one would read as -1 and fail.
                EXPECT_EQ(back.weight(back.entries[i]).value_or(-1), table.weight(table.entries[i]).value_or(0)) << i;
                EXPECT_EQ(back.entries[i].weight_is_percent, table.entries[i].weight_is_percent) << i;
            }
        }
    }
}

TEST(TableFormats, SettingsWithoutAFieldComeBackAsTheyStand) {
    Table table;
    table.key_letters = "abc";
    table.max_code_length = 4;
    table.invalid_leads = ";iuv";
    // These names have no field in Table, so they travel as name and value pairs. Exactly two must
    // return, in order: key letters, code length and invalid leads must not turn up here a second
    // time.
    table.settings = {{"Pinyin", "@"}, {"Prompt", "&"}};
    TableRead read;
    std::string bytes;
    const Table back = written_and_read(PeerFormat::fcitx, table, read, bytes);
    EXPECT_EQ(back.invalid_leads, ";iuv") << bytes;
    ASSERT_EQ(back.settings.size(), 2u) << bytes;
    EXPECT_EQ(back.settings[0].name, "Pinyin");
    EXPECT_EQ(back.settings[1].value, "&");
}

TEST(TableFormats, WhatIsNoTableOfTheFormatIsSaid) {
    const std::pair<PeerFormat, std::string> cases[] = {
        {PeerFormat::fcitx, " has no [Data] section: it is no fcitx table\n"},
        {PeerFormat::ibus, " has no BEGIN_TABLE: it is no ibus-table source\n"},
        {PeerFormat::rime, " has no YAML header: it is no Rime dictionary\n"},
        {PeerFormat::utf8, " has no BEGINPREVIEW or BEGINDICTIONARY: it is no table\n"},
    };
    for (const auto& [format, missing] : cases) {
        int pipe_fds[2];
        ASSERT_EQ(::pipe(pipe_fds), 0);
        // Four bytes fit in the pipe's buffer, so the write does not block although nobody reads
        // yet. With the write end closed afterwards, the reader meets the end of input instead of
        // waiting.
        ASSERT_EQ(::write(pipe_fds[1], "a b\n", 4), 4);
        ::close(pipe_fds[1]);
        TableRead read;
        const Table table = read_peer_table(format, pipe_fds[0], "t", read);
        ::close(pipe_fds[0]);
        // Input of the wrong format is reported through found and missing, with no entries taken
        // from it; "a b" must not pass for an entry.
        EXPECT_FALSE(read.found);
        EXPECT_EQ(read.missing, missing);
        EXPECT_TRUE(table.entries.empty());
    }
}

// Two counts of one kind, as a reader and the entries' check keep them,
// merged as one count that had taken both in line order.
TEST(Tally, MergedAsInLineOrder) {
    struct Case {
        std::vector<long> a, b;
        std::string said;
    };
    // Up to three lines are listed, the lowest first, and "..." stands for the rest. Merging {3,
    // 8, 20} with {1, 5} gives 1, 3, 5 and a count of 5; equal lines are kept, not folded into
    // one.
    const Case cases[] = {
        {{}, {}, ""},
        {{4}, {}, "Warning: 1 x (line 4)\n"},
        {{}, {2, 9}, "Warning: 2 xs (lines 2, 9)\n"},
        {{3, 8, 20}, {1, 5}, "Warning: 5 xs (lines 1, 3, 5, ...)\n"},
        {{7, 7}, {7}, "Warning: 3 xs (lines 7, 7, 7)\n"},
        {{1, 2, 3, 4}, {0}, "Warning: 5 xs (lines 0, 1, 2, ...)\n"},
    };
    for (const Case& c : cases) {
        Tally a, b;
        for (const long line : c.a) a.add(line);
        for (const long line : c.b) b.add(line);
        a.merge(b);
        EXPECT_EQ(tally_warning(a, "x", "xs", TallyLines::listed), c.said);
        // The count stays exact even when more lines were added than the warning lists.
        EXPECT_EQ(a.count, static_cast<long>(c.a.size() + c.b.size()));
    }
    Tally bytes;
    bytes.add(6, 3);
    EXPECT_EQ(tally_warning(bytes, "y", "ys", TallyLines::first_or_only), "Warning: 3 ys, the first at line 6\n");
    Tally one;
    one.add(2);
    // With a count of 1, first_or_only drops the words "the first", while first keeps them.
    EXPECT_EQ(tally_warning(one, "z", "zs", TallyLines::first_or_only), "Warning: 1 z, at line 2\n");
    EXPECT_EQ(tally_warning(one, "z", "zs", TallyLines::first), "Warning: 1 z, the first at line 2\n");
    // A database's places are rows.
    EXPECT_EQ(tally_warning(one, "z", "zs", TallyLines::listed, TallyUnit::row), "Warning: 1 z (row 2)\n");
    EXPECT_EQ(tally_warning(bytes, "y", "ys", TallyLines::first, TallyUnit::row),
              "Warning: 3 ys, the first at row 6\n");
}

}  // namespace
