// SPDX-License-Identifier: GPL-3.0-or-later
#include "lexitor/run_entries.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "lexitor/exact_lookups.h"

namespace glyphora::lexitor {

// Lays the prepared entries out in key-index order, so that a key's candidates can be copied as
// blocks instead of one by one. make_run_entries does this once the output line is prepared, and
// leaves length at 0 when blocks cannot be used. put_run_blocks needs a length above 0; it copies
// blocks into the writer's buffer, or hands the candidates to put_candidates when the line cannot
// be built there.
RunEntries make_run_entries(const Dictionary& input, const OutputLine& line) {
    RunEntries runs;
    if (!line.entries_whole) return runs;
    const auto entry_length = [&](std::size_t c) {
        return static_cast<std::uint8_t>(line.entries[c * line.stride + line.stride - 1]);
    };
    // Character 0 gives the length to compare with, keyed or not; one keyed entry that differs
    // leaves runs.length at 0.
    const std::size_t length = entry_length(0);
    for (int level = 0; level < input.set->level_count; ++level) {
        const std::span<const std::uint16_t> chars = input.key_order(level);
        for (std::size_t e = input.keyed_begin(level); e < chars.size(); ++e)
            if (entry_length(chars[e]) != length) return runs;
    }
    runs.length = length;
    // With 8-byte entries and a 2-byte echo, (67 - 2 + 7) / 8 = 9 entries bring the line to 74
    // bytes; eight would stop at 66.
    for (std::size_t len = 0; len < output_line_limit; ++len)
        runs.until_full[len] = static_cast<std::uint8_t>(entries_until_full(len, length));
    for (int level = 0; level < input.set->level_count; ++level) {
        std::vector<char>& bytes = runs.levels[level];
        const std::span<const std::uint16_t> chars = input.key_order(level);
        bytes.resize((chars.size() - input.keyed_begin(level)) * length + block_move);
        char* to = bytes.data();
        for (std::size_t e = input.keyed_begin(level); e < chars.size(); ++e, to += length)
            std::memcpy(to, &line.entries[chars[e] * line.stride], length);
    }
    return runs;
}

void put_run_blocks(OutputLine& line, const RunEntries& runs, const Dictionary& input, std::string_view token,
                    bool token_clean, const IndexRange* level_runs, std::size_t cap) {
    const int level_count = input.set->level_count;
    const std::size_t length = runs.length;
    assert(length > 0);
    if (can_append_in_place(line, token, token_clean)) {
        LineInPlace w(*line.out);
        w.p = append_bytes(w.p, token.data(), token.size());
        w.len += token.size();
        for (int level = 0; level < level_count && cap > 0; ++level) {
            // The cap is shared by the levels: with a cap of 10 and runs of 7 and 5, the second
            // level gives 3.
            const std::size_t count = std::min(level_runs[level].end - level_runs[level].begin, cap);
            cap -= count;
            // An empty run may begin anywhere (at 0, from the prefix table).
            if (count == 0) continue;
            assert(level_runs[level].begin >= input.keyed_begin(level));
            const char* src = runs.levels[level].data() + (level_runs[level].begin - input.keyed_begin(level)) * length;
            for (std::size_t left = count; left > 0;) {
                // The entries that bring the line to 67 bytes (at least one),
                // or all that are left.
                // (A line that an echo filled takes one entry.)
                const std::size_t n = std::min<std::size_t>(line_full(w.len) ? 1 : runs.until_full[w.len], left);
                assert(n == std::min(entries_until_full(w.len, length), left) && n * length <= block_move);
                // The move has a fixed size and usually copies more than the n entries. Only n *
                // length bytes are counted, so the next write covers the surplus.
                std::memcpy(w.p, src, block_move);
                src += n * length;
                w.p += n * length;
                w.len += n * length;
                left -= n;
                end_if_full(w);
            }
        }
        return;
    }
    // A line built apart (an echo with a 0x0A, or a long one): the
    // candidates one by one, which builds it the same way.
    assert(cap <= static_cast<std::size_t>(lookup_cap));
    // The array holds lookup_cap candidates, so a larger cap would overrun it.
    CharIndex candidates[lookup_cap];
    int count = 0;
    for (int level = 0; level < level_count; ++level) {
        for (std::size_t e = level_runs[level].begin; e < level_runs[level].end && count < static_cast<int>(cap); ++e)
            candidates[count++] = static_cast<CharIndex>(input.key_order(level)[e]);
    }
    // token_clean is left at false here, which can only narrow the in-place test, so
    // put_candidates refuses it as well and builds the line in buf.
    put_candidates(line, token, candidates, count);
}

}  // namespace glyphora::lexitor
