// SPDX-License-Identifier: GPL-3.0-or-later
// The fast lookups (the packed key runs, the wildcard and preview bitsets)
// give the same lists as plain walks over every key, on random
// dictionaries of every width from 1 to 10.
#include "lexitor/lookups.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "lexitor/run_entries.h"
#include "tests/lexitor/lexitor_test_support.h"

namespace {

using namespace glyphora::lexitor;

// Slots and preview records of random keys over a few letters, the wildkey
// symbols and NUL (so keys of every length and bytes behind a NUL), a third
// of the slots empty; with all_equal every slot holds the same full key.
Dictionary random_dictionary(std::mt19937& rng, int base, std::size_t width, std::uint8_t wildkey, bool all_equal) {
    Dictionary d;
    d.set = base == 2 ? &glyphora::big5_eten_set : &glyphora::gb2312_set;
    const char alphabet[] = {'a', 'b', 'c', '?', '*', '\0', '\0', 'a', '\xA4'};
    const auto random_key = [&](char* field) {
        for (std::size_t i = 0; i < width; ++i) field[i] = alphabet[rng() % 9];
    };
    const std::size_t records = rng() % 400;
    const std::size_t preview_len = records * (width + 2) - (records > 0 && rng() % 2 ? 1 : 0);
    d.image.header = {static_cast<std::uint8_t>(base), static_cast<std::uint8_t>(width), wildkey,
                      static_cast<std::uint16_t>(preview_len)};
    d.image.set = d.set->id;
    const std::size_t slots = static_cast<std::size_t>(d.set->slot_count);
    d.image.slots.assign(slots * width, '\0');
    for (std::size_t s = 0; s < slots; ++s) {
        if (all_equal) {
            std::fill_n(&d.image.slots[s * width], width, 'k');
        } else if (rng() % 3 != 0) {
            random_key(&d.image.slots[s * width]);
        }
    }
    // Preview records: a key, then a code, some of them no character.
    d.image.preview.assign(records * (width + 2) + width + 2, '\0');
    for (std::size_t r = 0; r < records; ++r) {
        char* rec = &d.image.preview[r * (width + 2)];
        random_key(rec);
        rec[width] = static_cast<char>(0xA1 + rng() % 0x5E);
        rec[width + 1] = static_cast<char>(rng() % 5 == 0 ? 0x20 : 0xA1 + rng() % 0x5E);
    }
    build_key_index(d);
    build_wildkey_sets(d);
    build_preview_sets(d);
    return d;
}

void expect_same(const CandidateList& fast, const CandidateList& walk, const std::string& what) {
    ASSERT_EQ(fast.count, walk.count) << what;
    for (int i = 0; i < walk.count; ++i) ASSERT_EQ(fast.entries[i], walk.entries[i]) << what << " entry " << i;
    if (walk.count == 0) {
        ASSERT_EQ(fast.entries[0], walk.entries[0]) << what;
    }
}

TEST(Lookups, FastLookupsMatchPlainWalks) {
    std::mt19937 rng(20261223);
    const char token_bytes[] = {'a', 'b', 'c', '?', '*', 'd', 'k', '\xA4'};
    int found[3] = {};
    for (int round = 0; round < 40; ++round) {
        const int base = round % 3 == 0 ? 2 : 1;
        const std::size_t width = 1 + round % 10;
        const std::uint8_t wildkey = round % 4 == 3 ? 0 : (round % 2 ? '?' : '*');
        const bool all_equal = round % 10 == 7;
        Dictionary d = random_dictionary(rng, base, width, wildkey, all_equal);
        // As lexitor has it before the first token that needs the bitsets.
        Dictionary without_sets = d;
        without_sets.wildkey_sets[0] = without_sets.wildkey_sets[1] = {};
        for (int t = 0; t < 300; ++t) {
            std::string token;
            const std::size_t len = rng() % 12;
            for (std::size_t i = 0; i < len; ++i) token += token_bytes[rng() % 8];
            const std::string what =
                "token '" + token + "' width " + std::to_string(width) + " round " + std::to_string(round);
            CandidateList fast, walk;
            lookup_key(d, token, fast);
            lookup_key_walk(d, token, walk);
            expect_same(fast, walk, "lookup_key " + what);
            found[0] += walk.count > 0;
            // Each scan with the bitsets alone, then with the pair list that
            // the token asks for made.
            using Scan = void (*)(const Dictionary&, std::string_view, CandidateList&);
            using Prepare = void (*)(Dictionary&, std::string_view);
            const auto check_scan = [&](const char* name, Scan scan, Scan scan_walk, Prepare prepare, int& hits) {
                scan(d, token, fast);
                scan_walk(d, token, walk);
                expect_same(fast, walk, name + (" " + what));
                hits += walk.count > 0;
                prepare(d, token);
                scan(d, token, fast);
                expect_same(fast, walk, name + (" with pair lists " + what));
            };
            check_scan("scan_wildkey", scan_wildkey, scan_wildkey_walk, prepare_wildkey_token, found[1]);
            if (!wildkey_sets_needed(token, wildkey)) {
                scan_wildkey(without_sets, token, fast);
                expect_same(fast, walk, "scan_wildkey without bitsets " + what);
            }
            check_scan("scan_preview", scan_preview, scan_preview_walk, prepare_preview_token, found[2]);
        }
    }
    // Each lookup found something often enough for the comparison to mean
    // something.
    for (const int f : found) EXPECT_GT(f, 800);
    // Keys wider than 8 bytes, and a prefix longer than 8 before nothing but
    // symbols: answered from the key index, with no bitsets built.
    Dictionary wide = random_dictionary(rng, 1, 10, '?', true);
    wide.wildkey_sets[0] = {};
    for (const char* token : {"kkkkkkkkk?", "kkkkkkkk??", "kkkkkkkkkk?", "kkkkkkkkkx?"}) {
        CandidateList fast, walk;
        scan_wildkey(wide, token, fast);
        scan_wildkey_walk(wide, token, walk);
        expect_same(fast, walk, std::string("wide key ") + token);
    }
}

// The key loops' output, built in the writer's buffer: the blocks of the
// index runs and the entries one by one from the candidate list, each the
// same as the lines of the prepared entries broken at 67 bytes, for GB output (3 bytes
// an entry), HZ output (7) and QuWei (7) and Big5 with its two levels, with
// echoes of every length and some holding a 0x0A (which sends the rest of
// their line to the line built apart), across line ends.
TEST(Lookups, InPlaceKeyOutputIsTheEntriesLines) {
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
        build_key_index(d);
        constexpr int ways = 2;  // blocks, candidates
        std::FILE* files[ways];
        glyphora::TextWriter out[ways];
        OutputLine lines[ways];
        for (int k = 0; k < ways; ++k) {
            files[k] = std::tmpfile();
            out[k] = glyphora::make_writer(fileno(files[k]));
            prepare_output_line(lines[k], out[k], *d.set, output == 1, output == 2 ? +quwei : +none, nullptr, false);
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
                ranges[level] = packed_prefix_range(d.index[level], token);
                found += ranges[level].end - ranges[level].begin;
            }
            if (found > 0) put_run_blocks(lines[0], runs, d, token, ranges, lookup_cap);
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
