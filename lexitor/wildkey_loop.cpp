// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "lexitor/lexitor_context.h"

namespace glyphora::lexitor {

namespace {

// A token that begins with ESC or Ctrl-E asks the preview records.
bool is_preview(std::string_view token) { return !token.empty() && (token[0] == '\x1B' || token[0] == '\x05'); }

}  // namespace

void wildkey_candidates(LexitorContext& ctx, std::string_view& token, CandidateList& list, bool walks) {
    const bool preview = is_preview(token);
    if (preview) token.remove_prefix(1);
    const WildToken t = parse_wild_token(token, ctx.input.wildkey());
    if (preview) {
        if (!walks) ctx.input.prepare_preview(t);
        (walks ? scan_preview_walk : scan_preview)(ctx.input, t, list);
        return;
    }
    if (!walks) ctx.input.prepare_wildkey(t);
    (walks ? scan_wildkey_walk : scan_wildkey)(ctx.input, t, list);
}

namespace {

// A token whose matches are the run of its prefix in one level's key order
// (no fixed byte after a symbol, a prefix of up to 8 bytes, no preview
// marker): that run, cut at the cap, is its candidate list as it stands,
// and goes to put_candidates without a copy into a list first. False for
// any other token, and when both levels hold a part of the answer.
bool put_run_answer(LexitorContext& ctx, std::string_view token, const WildToken& t) {
    if (t.fixed_after_symbol || t.prefix_length > 8) return false;
    const Dictionary& input = ctx.input;
    IndexRange answer{};
    int level_of_answer = 0;
    for (int level = 0; level < input.set->level_count; ++level) {
        const IndexRange run = input.prefix_run(level, t.prefix());
        if (run.begin == run.end) continue;
        if (answer.begin != answer.end) return false;
        answer = run;
        level_of_answer = level;
    }
    const std::size_t n = std::min<std::size_t>(answer.end - answer.begin, wildkey_cap);
    if (n == 0) return true;
    // Indices of the key order are slots of the set, all below 2^15: the
    // same numbers as CharIndex.
    const std::uint16_t* run = input.key_order(level_of_answer).data() + answer.begin;
    static_assert(most_slots <= 0x7FFF);
    put_candidates(ctx.line, token, reinterpret_cast<const CharIndex*>(run), static_cast<int>(n),
                   !ctx.scan.escaped_token);
    return true;
}

}  // namespace

void wildkey_loop(LexitorContext& ctx, TextReader& in) {
    if (ctx.loops == Loops::plain || !ctx.line.entries_whole) return plain_loop(ctx, in, ctx.loops == Loops::plain);
    const int last = ctx.input.set->slot_count - 1;
    LineCursor cursor{nullptr, nullptr, true};
    std::string_view token;
    while (next_input(ctx, in, cursor)) {
        while (cursor.pos < cursor.end &&
               (next_plain_key(ctx.scan, cursor, token) || next_token(ctx.scan, cursor, Mode::dictionary, token))) {
            // A long token matches only when what it does not hold is all
            // symbols, and then as the bytes it holds do.
            if (ctx.scan.long_token && !long_token_matches(ctx)) continue;
            if (!ctx.scan.long_token && !is_preview(token) && !token.empty()) {
                // A wildcard token, parsed once: its run as it stands, or
                // the scan. Only a prefix of 1 to 8 bytes asks the prefix
                // tables (not one of a preview token, nor an empty one), and
                // only those are counted for them.
                const WildToken t = parse_wild_token(token, ctx.input.wildkey());
                if (t.prefix_length >= 1 && t.prefix_length <= 8) count_key_bytes(ctx, token.size() + 1);
                if (put_run_answer(ctx, token, t)) continue;
                ctx.input.prepare_wildkey(t);
                scan_wildkey(ctx.input, t, ctx.scanned);
            } else {
                wildkey_candidates(ctx, token, ctx.scanned, false);
            }
            if (ctx.scanned.count == 0) continue;
            const CharIndex first = ctx.scanned.entries[0];
            if (first < 0 || first > last) continue;
            if (ctx.scan.long_token) {
                put_long_echo(ctx.line, token, ctx.scan.wildkey, long_token_extra(ctx), ctx.scanned.entries.data(),
                              ctx.scanned.count);
                continue;
            }
            put_candidates(ctx.line, token, ctx.scanned.entries.data(), ctx.scanned.count, !ctx.scan.escaped_token);
        }
        end_piece(ctx, cursor);
    }
}

}  // namespace glyphora::lexitor
