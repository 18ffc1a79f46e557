// SPDX-License-Identifier: GPL-3.0-or-later
// The key loop's output as blocks of the run entries and as the candidates
// one by one, in the writer's buffer or apart: each the lines of the
// prepared entries broken at 67 bytes.
#include "lexitor/run_entries.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "lexitor/exact_lookups.h"
#include "tests/lexitor/lexitor_test_support.h"
#include "tests/lexitor/random_dictionary.h"

namespace {

using namespace glyphora::lexitor;
using namespace glyphora::lexitor::testing;

// The key loops' output, built in the writer's buffer: the blocks of the
// index runs and the entries one by one from the candidate list, each the
// same as the lines of the prepared entries broken at 67 bytes, for GB output (3 bytes
// an entry), HZ output (7) and QuWei (7) and Big5 with its two levels, with
// echoes of every length and some holding a 0x0A (which sends the rest of
// their line to the line built apart), across line ends.
TEST(RunEntries, BlocksAndCandidatesWriteTheEntriesLines) {
    std::mt19937 rng(20261224);
    const auto quwei = [](const void*, glyphora::CharIndex c) -> std::string_view {
        static char digits[glyphora::gb_slot_count][4];
        const glyphora::QwDigits d = glyphora::qw_digits(c);
        std::memcpy(digits[c], d.d, 4);
        return {digits[c], 4};
    };
    const auto none = [](const void*, glyphora::CharIndex) -> std::string_view { return {}; };
    for (int round = 0; round < 8; ++round) {
        const int output = round % 4;
        Dictionary d = random_dictionary(rng, output == 3 ? 2 : 1, 1 + round % 5, '?', false);
        // Some keys hold a 0x0A, so that echoes of found keys do.
        for (std::size_t s = 0; s < d.image.slots.size(); s += 97)
            if (d.image.slots[s] != '\0') d.image.slots[s] = '\n';
        d.build_key_index();
        constexpr int ways = 2;  // blocks, candidates
        std::FILE* files[ways];
        glyphora::TextWriter out[ways];
        OutputLine lines[ways];
        for (int k = 0; k < ways; ++k) {
            files[k] = std::tmpfile();
            out[k] = glyphora::make_writer(fileno(files[k]));
            prepare_output_line(lines[k], out[k], *d.set, output == 1 ? TextForm::hz : TextForm::codes,
                                output == 2 ? +quwei : +none, nullptr, false);
            lines[k].buf.resize(256);
        }
        const RunEntries runs = make_run_entries(d, lines[0]);
        ASSERT_EQ(runs.length, output == 0 || output == 3 ? 3u : 7u);
        const char token_bytes[] = {'a', 'b', 'c', '?', '\xA4', '\n'};
        int with_newline = 0;
        std::string expected;
        std::vector<std::string> entries;
        for (int t = 0; t < 3000; ++t) {
            std::string token;
            const std::size_t len = 1 + rng() % 5;
            for (std::size_t i = 0; i < len; ++i) token += token_bytes[rng() % (t % 3 == 0 ? 6 : 5)];
            IndexRange ranges[2];
            std::size_t found = 0;
            for (int level = 0; level < d.set->level_count; ++level) {
                ranges[level] = d.prefix_run(level, token);
                found += ranges[level].end - ranges[level].begin;
            }
            if (found > 0) put_run_blocks(lines[0], runs, d, token, false, ranges, lookup_cap);
            CandidateList list;
            lookup_key(d, token, list);
            if (list.count > 0) put_candidates(lines[1], token, list.entries.data(), list.count);
            for (int i = 0; i < list.count; ++i) {
                const char* e = &lines[0].entries[static_cast<std::size_t>(list.entries[i]) * lines[0].stride];
                entries.push_back((i == 0 ? token : "") + std::string(e, e[lines[0].stride - 1]));
            }
            with_newline += list.count > 0 && token.find('\n') != std::string::npos;
            if (t % 100 == 99) {
                for (OutputLine& line : lines) end_line(line);
                expected += lines_of(entries);
                entries.clear();
            }
        }
        expected += lines_of(entries);
        // The stream rule: every 0x0A of a line is stored as CR LF.
        std::string stored;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (expected[i] == '\n' && (i == 0 || expected[i - 1] != '\r')) stored += '\r';
            stored += expected[i];
        }
        EXPECT_GT(with_newline, 10) << "round " << round;
        std::string bytes[ways];
        for (int k = 0; k < ways; ++k) {
            end_line(lines[k]);
            ASSERT_TRUE(glyphora::flush(out[k]));
            std::rewind(files[k]);
            for (int c; (c = std::fgetc(files[k])) != EOF;) bytes[k] += static_cast<char>(c);
            std::fclose(files[k]);
        }
        EXPECT_GT(stored.size(), 10000u);
        ASSERT_EQ(bytes[0], stored) << "blocks, round " << round;
        ASSERT_EQ(bytes[1], stored) << "candidates, round " << round;
    }
}

}  // namespace
