// SPDX-License-Identifier: GPL-3.0-or-later
// The wildcard and preview scans give the lists of the plain walks that
// test every key by WildToken's rule: from the key index alone, with the
// bitsets, and with the pair list of the token made, on random dictionaries
// of every width from 1 to 10, GB and Big5, symbols '?', '*' and none.
#include "lexitor/wild_scans.h"

#include <gtest/gtest.h>

#include "tests/lexitor/random_dictionary.h"

namespace {

using namespace glyphora::lexitor;
using namespace glyphora::lexitor::testing;

TEST(WildScans, ScansMatchTheWalks) {
    std::mt19937 rng(20261223);
    const char token_bytes[] = {'a', 'b', 'c', '?', '*', 'd', 'k', '\xA4'};
    int found[2] = {};
    for (int round = 0; round < 40; ++round) {
        const int base = round % 3 == 0 ? 2 : 1;
        const std::size_t width = 1 + round % 10;
        const std::uint8_t wildkey = round % 4 == 3 ? 0 : (round % 2 ? '?' : '*');
        const Dictionary fresh = random_dictionary(rng, base, width, wildkey, round % 10 == 7);
        // The bitsets built for a token that has no pair, so that each token
        // is answered first by the bitsets, then by its pair list.
        Dictionary d = fresh;
        d.prepare_wildkey(parse_wild_token(std::string(1, char(wildkey)) + "a", wildkey));
        d.prepare_preview(parse_wild_token("", wildkey));
        for (int t = 0; t < 300; ++t) {
            std::string text;
            const std::size_t len = rng() % 12;
            for (std::size_t i = 0; i < len; ++i) text += token_bytes[rng() % 8];
            const WildToken token = parse_wild_token(text, wildkey);
            const std::string what = "token '" + text + "' width " + std::to_string(width);
            CandidateList fast, walk;
            scan_wildkey_walk(d, token, walk);
            found[0] += walk.count > 0;
            if (!token.fixed_after_symbol) {
                scan_wildkey(fresh, token, fast);  // no bitsets: the key index alone
                expect_same(fast, walk, "scan_wildkey without bitsets " + what);
            }
            scan_wildkey(d, token, fast);
            expect_same(fast, walk, "scan_wildkey " + what);
            d.prepare_wildkey(token);
            scan_wildkey(d, token, fast);
            expect_same(fast, walk, "scan_wildkey with pair lists " + what);

            scan_preview_walk(d, token, walk);
            found[1] += walk.count > 0;
            scan_preview(d, token, fast);
            expect_same(fast, walk, "scan_preview " + what);
            d.prepare_preview(token);
            scan_preview(d, token, fast);
            expect_same(fast, walk, "scan_preview with pair lists " + what);
        }
    }
    for (const int f : found) EXPECT_GT(f, 800);  // often enough to mean something
    // Keys wider than 8 bytes, and a prefix longer than 8 before nothing but
    // symbols: answered from the key index, with no bitsets built.
    const Dictionary wide = random_dictionary(rng, 1, 10, '?', true);
    for (const char* text : {"kkkkkkkkk?", "kkkkkkkk??", "kkkkkkkkkk?", "kkkkkkkkkx?"}) {
        CandidateList fast, walk;
        scan_wildkey(wide, parse_wild_token(text, '?'), fast);
        scan_wildkey_walk(wide, parse_wild_token(text, '?'), walk);
        expect_same(fast, walk, std::string("wide key ") + text);
    }
}

}  // namespace
