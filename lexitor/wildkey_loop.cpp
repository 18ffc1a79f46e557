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
                // them: one without the symbol, or with nothing but symbols
                // after its first, needs none.
                const auto symbol = static_cast<char>(ctx.input.image.header.wildkey);
                const std::size_t at = token.find(symbol);
                const bool wild = at != token.npos && token.find_first_not_of(symbol, at) != token.npos;
                if (wild && ctx.input.wildkey_sets[0].width == 0) build_wildkey_sets(ctx.input);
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
