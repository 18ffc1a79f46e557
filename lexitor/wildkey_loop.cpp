// SPDX-License-Identifier: GPL-3.0-or-later
#include "lexitor/lexitor_context.h"

namespace glyphora::lexitor {

void wildkey_loop(LexitorContext& ctx, TextReader& in) {
    const int last = ctx.input.set->slot_count - 1;
    LineCursor cursor{nullptr, nullptr, true};
    std::string_view token;
    while (next_input(ctx, in, cursor)) {
        while (cursor.pos < cursor.end && next_token(ctx.scan, cursor, Mode::dictionary, token)) {
            // A key that begins with ESC or Ctrl-E asks the preview records;
            // the marker is neither matched nor echoed.
            if (!token.empty() && (token[0] == '\x1B' || token[0] == '\x05')) {
                token.remove_prefix(1);
                if (ctx.input.preview_sets.width == 0) build_preview_sets(ctx.input);
                scan_preview(ctx.input, token, ctx.scanned);
            } else {
                // The bitsets are built for the first token that asks for
                // them.
                if (ctx.input.wildkey_sets[0].width == 0 && wildkey_sets_needed(token, ctx.input.image.header.wildkey))
                    build_wildkey_sets(ctx.input);
                scan_wildkey(ctx.input, token, ctx.scanned);
            }
            if (ctx.scanned.count == 0) continue;
            const CharIndex first = ctx.scanned.entries[0];
            if (first < 0 || first > last) continue;
            if (ctx.line.entries_whole) {
                put_candidates(ctx.line, token, ctx.scanned.entries.data(), ctx.scanned.count);
                continue;
            }
            for (int i = 0; i < ctx.scanned.count; ++i) {
                const CharIndex c = ctx.scanned.entries[i];
                const std::string_view key = ctx.line.entries_whole ? std::string_view() : key_of(ctx.input, c);
                put_candidate(ctx.line, i, Mode::dictionary, Mode::dictionary, token, c, key);
            }
        }
        end_piece(ctx, cursor);
    }
}

}  // namespace glyphora::lexitor
