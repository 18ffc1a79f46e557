// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "lexitor/lexitor_context.h"

namespace glyphora::lexitor {

namespace {

// The candidates of one token, as the input mode and output mode ask.
void candidates_of(LexitorContext& ctx, Mode in_mode, bool walks, std::string_view& token, CandidateList& list) {
    if (text_mode(in_mode) || in_mode == Mode::quwei) {
        list.entries[0] = static_cast<CharIndex>(
            token_character(*ctx.text_set, in_mode, ctx.scan.hz_text, ctx.scan.utf8_set != nullptr, token));
        list.count = 1;
        return;
    }
    if (*ctx.options.out_mode != Mode::wildkey) {
        (walks ? lookup_key_walk : lookup_key)(ctx.input, token, list);
        return;
    }
    wildkey_candidates(ctx, token, list, walks);
}

void write_plain_line(TextWriter& out, std::string& line) {
    line += '\n';
    write_text(out, line);
    line.clear();
}

}  // namespace

void plain_loop(LexitorContext& ctx, TextReader& in, bool walks) {
    const Mode in_mode = *ctx.options.in_mode;
    const bool echo = !text_mode(in_mode);
    const CharSet& out_set = *output_side(ctx).set;
    const int last = ctx.input.set->slot_count - 1;
    const bool wildkey = *ctx.options.out_mode == Mode::wildkey;
    CandidateList& list = ctx.exact;
    std::string line, entry;
    LineCursor cursor{nullptr, nullptr, true};
    std::string_view token;
    while (next_input(ctx, in, cursor)) {
        while (cursor.pos < cursor.end && next_token(ctx.scan, cursor, in_mode, token)) {
            // A token longer than it holds begins no key, and matches a
            // wildcard only when the rest is all symbols.
            const bool long_token = ctx.scan.long_token;
            if (long_token && (!wildkey || !long_token_matches(ctx))) continue;
            list.count = 0;
            candidates_of(ctx, in_mode, walks, token, list);
            // The range test of the first candidate, by the input's set: a
            // lookup that found nothing fails it.
            if (list.count == 0 || list.entries[0] < 0 || list.entries[0] > last) continue;
            for (int i = 0; i < list.count; ++i) {
                const CharIndex c = list.entries[i];
                if (i == 0 && long_token) {
                    // The echo, too long to hold, goes out as it is made,
                    // after the line so far.
                    write_text(ctx.out, line);
                    line.clear();
                    write_long_echo(ctx.out, token, ctx.scan.wildkey, long_token_extra(ctx));
                } else if (i == 0 && echo) {
                    line.append(token);
                }
                const std::string_view code = ctx.code_of(ctx.code_context, c);
                entry.resize(code.size() + max_char_bytes + 1);
                entry.resize(form_entry(entry.data(), out_set, ctx.text_form, c, code));
                line += entry;
                // After a long echo the line is full at its first entry.
                if (line_full(line.size()) || (i == 0 && long_token)) write_plain_line(ctx.out, line);
            }
        }
        if (cursor.last && !line.empty()) write_plain_line(ctx.out, line);
        check_output(ctx);
    }
}

}  // namespace glyphora::lexitor
