#include <cstring>
#include <vector>

#include "fatal.h"
#include "lexitor_context.h"

namespace glyphora::lexitor {

void check_output(const LexitorContext& ctx) {
    if (ctx.out.error != 0) fail(1, write_error_message(ctx.out.error));
}

bool start_line(LexitorContext& ctx, TextReader& in, LineCursor& cursor) {
    LineView line;
    if (!next_line(in, line)) {
        if (in.error != 0) fail(1, std::string("Read error on standard input: ") + std::strerror(in.error) + "\n");
        return false;
    }
    ++ctx.scan.line_number;
    ctx.scan.hz_inside = false;
    // The line's text ends at its first 0x00 byte, if it holds one.
    const void* nul = std::memchr(line.begin, '\0', static_cast<std::size_t>(line.end - line.begin));
    cursor = {line.begin, nul ? static_cast<char*>(const_cast<void*>(nul)) : line.end};
    return true;
}

namespace {

// The one character of a GB, HZ, Big5 or QuWei token, or -1 for none.
int token_character(const LexitorContext& ctx, int mode, std::string_view token) {
    const auto lead = static_cast<std::uint8_t>(token[0]);
    const auto trail = static_cast<std::uint8_t>(token[1]);
    switch (mode) {
    case mode_gb:
        return ctx.options.hz_display ? hz_gb_index(lead, trail) : gb_index(lead, trail);
    case mode_big5:
        if (ctx.options.hz_display) return big5_index(lead, trail, Big5Layout::hk);
        // Codes between ETen level 1 and level 2 name no character.
        return eten_gap_code(lead, trail) ? -1 : big5_index(lead, trail, Big5Layout::eten);
    default:
        return qw_index(token.data());
    }
}

}  // namespace

namespace {

// The loop for one input mode, fixed at compile time so that the token
// scanner and the candidate rule are chosen once, not per token.
// The entries of one line of GB, Big5 or QuWei input when the prepared
// entries are whole: what put_candidate appends, with the scan state, the
// cursor and the end of the output line held in locals (registers) rather
// than in the context, which every byte stored could alias.
template <int in_mode>
[[gnu::noinline]] void fast_text_line(LexitorContext& ctx, LineCursor cursor, int last) {
    OutputLine& line = ctx.line;
    char* const base = line.buf.data();
    const char* const entries = line.entries.data();
    const std::size_t stride = line.stride;
    ScanState scan = ctx.scan;
    char* p = base + line.len;
    std::string_view token;
    while (cursor.pos < cursor.end && next_token(scan, cursor, in_mode, token)) {
        const int c = token_character(ctx, in_mode, token);
        if (c < 0 || c > last) continue;
        if constexpr (in_mode == mode_quwei) {
            std::memcpy(p, token.data(), 4);  // the echo
            p += 4;
        }
        const char* entry = entries + static_cast<std::size_t>(c) * stride;
        std::memcpy(p, entry, max_entry_stride);
        p += static_cast<std::uint8_t>(entry[stride - 1]);
        if (p - base >= static_cast<std::ptrdiff_t>(output_line_limit)) {
            line.len = static_cast<std::size_t>(p - base);
            write_line(line);
            p = base;
        }
    }
    ctx.scan = scan;
    line.len = static_cast<std::size_t>(p - base);
}

template <int in_mode>
void convert_lines(LexitorContext& ctx, TextReader& in) {
    const int out_mode = ctx.options.out_mode;
    const int last = last_index(ctx.input);
    const Dictionary& output = output_side(ctx);
    LineCursor cursor{};
    std::string_view token;
    // GB, Big5 and QuWei input with whole entries take the path of
    // fast_text_line; its lines never exceed 67 + 20 bytes before they are
    // written.
    const bool fast = in_mode != mode_dictionary && ctx.line.entries_whole;
    if (ctx.line.buf.size() < 256) ctx.line.buf.resize(256);
    while (start_line(ctx, in, cursor)) {
        if constexpr (in_mode != mode_dictionary) {
            if (fast) {
                fast_text_line<in_mode>(ctx, cursor, last);
                end_line(ctx.line);
                check_output(ctx);
                continue;
            }
        }
        while (cursor.pos < cursor.end && next_token(ctx.scan, cursor, in_mode, token)) {
            if constexpr (in_mode != mode_dictionary) {
                // One candidate, kept in a register rather than in a list.
                const int c = token_character(ctx, in_mode, token);
                if (c < 0 || c > last) continue;
                // Entries are whole unless a dictionary key is too long for
                // them; QuWei digits always fit.
                std::string_view code;
                if (!ctx.line.entries_whole && out_mode == mode_dictionary) code = key_of(output, static_cast<CharIndex>(c));
                put_candidate(ctx.line, 0, in_mode, out_mode, token, static_cast<CharIndex>(c), code);
                continue;
            }
            lookup_key(ctx.input, token, ctx.exact);
            const CandidateList& list = ctx.exact;
            if (list.entries[0] < 0 || list.entries[0] > last) continue;
            for (int i = 0; i < list.count; ++i) {
                const CharIndex c = list.entries[i];
                std::string_view code;
                if (!ctx.line.entries_whole && out_mode == mode_dictionary) code = key_of(output, c);
                put_candidate(ctx.line, i, in_mode, out_mode, token, c, code);
            }
        }
        end_line(ctx.line);
        check_output(ctx);
    }
}

}  // namespace

void convert_stream(LexitorContext& ctx, TextReader& in) {
    switch (ctx.options.in_mode) {
    case mode_dictionary:
        return convert_lines<mode_dictionary>(ctx, in);
    case mode_gb:
        return convert_lines<mode_gb>(ctx, in);
    case mode_big5:
        return convert_lines<mode_big5>(ctx, in);
    default:
        return convert_lines<mode_quwei>(ctx, in);
    }
}

}  // namespace glyphora::lexitor
