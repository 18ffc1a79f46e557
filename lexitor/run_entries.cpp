// SPDX-License-Identifier: GPL-3.0-or-later
#include "lexitor/run_entries.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace glyphora::lexitor {

RunEntries make_run_entries(const Dictionary& input, const OutputLine& line) {
    RunEntries runs;
    if (!line.entries_whole) return runs;
    const auto entry_length = [&](std::size_t c) {
        return static_cast<std::uint8_t>(line.entries[c * line.stride + line.stride - 1]);
    };
    const std::size_t length = entry_length(0);
    for (int level = 0; level < input.set->level_count; ++level) {
        const KeyIndex& index = input.index[level];
        for (std::size_t e = index.keyed_begin; e < index.chars.size(); ++e)
            if (entry_length(index.chars[e]) != length) return runs;
    }
    runs.length = length;
    for (int level = 0; level < input.set->level_count; ++level) {
        std::vector<char>& bytes = runs.levels[level];
        const KeyIndex& index = input.index[level];
        bytes.resize((index.chars.size() - index.keyed_begin) * length);
        char* to = bytes.data();
        for (std::size_t e = index.keyed_begin; e < index.chars.size(); ++e, to += length)
            std::memcpy(to, &line.entries[index.chars[e] * line.stride], length);
    }
    return runs;
}

void put_run_blocks(OutputLine& line, const RunEntries& runs, const Dictionary& input, std::string_view token,
                    const IndexRange* level_runs, std::size_t cap) {
    const int level_count = input.set->level_count;
    const std::size_t length = runs.length;
    assert(length > 0);
    if (can_append_in_place(line, token)) {
        LineInWriter w(line);
        w.p = append_bytes(w.p, token.data(), token.size());
        w.len += token.size();
        for (int level = 0; level < level_count && cap > 0; ++level) {
            const std::size_t count = std::min(level_runs[level].end - level_runs[level].begin, cap);
            cap -= count;
            const char* src =
                runs.levels[level].data() + (level_runs[level].begin - input.index[level].keyed_begin) * length;
            for (std::size_t left = count; left > 0;) {
                // The entries that bring the line to 67 bytes (at least one),
                // or all that are left.
                const std::size_t to_limit =
                    w.len < output_line_limit ? (output_line_limit - w.len + length - 1) / length : 1;
                const std::size_t n = std::min(std::max<std::size_t>(to_limit, 1), left);
                std::memcpy(w.p, src, n * length);
                src += n * length;
                w.p += n * length;
                w.len += n * length;
                left -= n;
                w.end_if_full();
            }
        }
        return;
    }
    if (line.in_writer > 0) take_line_back(line);
    // Room for the echo, a line's worth of entries and the line end.
    const std::size_t need = line.len + token.size() + output_line_limit + length + 3;
    if (line.buf.size() < need) line.buf.resize(std::max(need, output_line_limit + 512));
    char* const base = line.buf.data();
    std::size_t len = static_cast<std::size_t>(append_bytes(base + line.len, token.data(), token.size()) - base);
    for (int level = 0; level < level_count && cap > 0; ++level) {
        const std::size_t count = std::min(level_runs[level].end - level_runs[level].begin, cap);
        cap -= count;
        assert(count == 0 || level_runs[level].begin >= input.index[level].keyed_begin);
        const char* src =
            runs.levels[level].data() + (level_runs[level].begin - input.index[level].keyed_begin) * length;
        for (std::size_t left = count; left > 0;) {
            // The entries that bring the line to 67 bytes (at least one), or
            // all that are left.
            const std::size_t to_limit = len < output_line_limit ? (output_line_limit - len + length - 1) / length : 1;
            const std::size_t n = std::min(std::max<std::size_t>(to_limit, 1), left);
            assert(len + n * length + 2 <= line.buf.size());
            std::memcpy(base + len, src, n * length);
            src += n * length;
            len += n * length;
            left -= n;
            if (len >= output_line_limit) {
                line.len = len;
                write_line(line);
                len = 0;
            }
        }
    }
    line.len = len;
}

}  // namespace glyphora::lexitor
