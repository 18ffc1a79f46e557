// SPDX-License-Identifier: GPL-3.0-or-later
#include "lexitor/lexitor_context.h"

namespace glyphora::lexitor {

void wildkey_candidates(LexitorContext& ctx, std::string_view& token, CandidateList& list, bool walks) {
    const bool preview = !token.empty() && (token[0] == '\x1B' || token[0] == '\x05');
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

void wildkey_loop(LexitorContext& ctx, TextReader& in) {
    if (ctx.loops == Loops::plain || !ctx.line.entries_whole) return plain_loop(ctx, in, ctx.loops == Loops::plain);
    const int last = ctx.input.set->slot_count - 1;
    LineCursor cursor{nullptr, nullptr, true};
    std::string_view token;
    while (next_input(ctx, in, cursor)) {
        while (cursor.pos < cursor.end && next_token(ctx.scan, cursor, Mode::dictionary, token)) {
            // A long token matches only when what it does not hold is all
            // symbols, and then as the bytes it holds do.
            if (ctx.scan.long_token && !long_token_matches(ctx)) continue;
            wildkey_candidates(ctx, token, ctx.scanned, false);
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
