// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "common/fatal.h"
#include "lexitor/lexitor_context.h"

namespace glyphora::lexitor {

void check_output(const LexitorContext& ctx) {
    if (ctx.out.error() != 0) fail(exit_failure, write_error_message(ctx.out.error()));
}

namespace {

// Out of line: GB and Big5 text stops the test at its first character, and
// next_input stays small enough to be inlined into the text loops.
[[gnu::noinline, gnu::cold]] void sniff_piece(LexitorContext& ctx, const char* begin, const char* end, bool first,
                                              std::size_t keep) {
    // Each byte once: a piece begins with the bytes kept.
    const std::size_t seen = first ? 0 : keep;
    const std::string_view bytes(begin + seen, static_cast<std::size_t>(end - begin) - seen);
    if (ctx.sniffing) {
        ctx.sniff.feed(bytes);
        ctx.sniffing = ctx.sniff.well_formed();
    }
    if (ctx.legacy_sniffing) {
        ctx.legacy.feed(bytes);
        ctx.legacy_sniffing = !ctx.legacy.full();
    }
}

}  // namespace

namespace {

// next_input, inline in the text loops: a line of a few dozen bytes paid
// for the call and the reload of the loop's registers around it.
[[gnu::always_inline]] inline bool next_input_inline(LexitorContext& ctx, TextReader& in, LineCursor& cursor) {
    LinePiece piece;
    const std::size_t keep = static_cast<std::size_t>(cursor.end - cursor.pos);
    if (!next_piece(in, piece, keep)) {
        if (in.error != 0) fail(exit_failure, read_error_message("standard input", in.error));
        return false;
    }
    if (ctx.sniffing || ctx.legacy_sniffing) [[unlikely]]
        sniff_piece(ctx, piece.begin, piece.end, piece.first, keep);
    if (piece.first) {
        ++ctx.scan.line_number;
        ctx.scan.hz_inside = false;
    }
    cursor = {piece.begin, piece.end, piece.last};
    return true;
}

}  // namespace

bool next_input(LexitorContext& ctx, TextReader& in, LineCursor& cursor) { return next_input_inline(ctx, in, cursor); }

void end_piece(LexitorContext& ctx, const LineCursor& cursor) {
    if (cursor.last) end_line(ctx.line);
    check_output(ctx);
}

namespace {

// The text loop, for lines that are clean and entries that are whole,
// written straight into the writer's buffer rather than built apart and
// copied: a line is the bytes since the last line end, and its length is
// all that is kept of it. The text set is the input dictionary's (its
// range test is then the set's own), and it is fixed at compile time, so
// that the pair's index is found without asking which set, and which Big5
// order, it is.
// So are whether the entries have one length (the loop then moves on by it,
// from a register, else by the entry's length from the small table) and
// their stride, which then costs no register and no multiplication. The
// loop over lines is its own too: a copy is chosen once a run, and a line
// costs no call and no reload of what the copy keeps in registers.
// How text tokens are read: as byte pairs, as HZ text, or as UTF-8.
enum class TextScan { pairs, hz, utf8 };

// An entry as the text loop copies it: stride bytes, its length in the
// last.
template <std::size_t stride>
struct PairEntry {
    char bytes[stride];
};

// The text a run reads before it makes its pair table: as many bytes as
// the table holds (half a megabyte for entries of stride 8), which it
// takes about as long to make as it saves on that much text.
template <std::size_t stride>
constexpr std::size_t pair_table_after = 65536 * stride;

// Two bytes of text as the index of the pair table.
inline std::size_t pair_at(const char* p) { return static_cast<std::size_t>(byte_at(p)) << 8 | byte_at(p + 1); }

// The pair table: for each pair of bytes, the entry that the single step
// writes for the pair as a token (the empty entry for a pair that names no
// character). Invariant: table[pair_at(p)] is entries' entry of
// text_character's slot for p (asserted for every pair in debug builds).
template <bool hz, std::size_t stride>
std::vector<PairEntry<stride>> make_pair_table(const CharSet& set, const char* entries, std::size_t empty_entry) {
    std::vector<PairEntry<stride>> table(65536);
    for (std::size_t pair = 0; pair < table.size(); ++pair) {
        const char bytes[2] = {static_cast<char>(pair >> 8), static_cast<char>(pair & 0xFF)};
        const int c = text_character<Mode::text, hz>(set, std::string_view(bytes, 2));
        const std::size_t slot = c >= 0 ? static_cast<std::size_t>(c) : empty_entry;
        std::memcpy(table[pair].bytes, entries + slot * stride, stride);
        assert(pair_at(bytes) == pair && std::memcmp(table[pair].bytes, entries + slot * stride, stride) == 0);
    }
    return table;
}

template <Mode in_mode, TextScan text_scan, CharSetId set_id, bool uniform_entries, std::size_t stride>
[[gnu::noinline]] void fast_text_lines(LexitorContext& ctx, TextReader& in) {
    LineCursor cursor{nullptr, nullptr, true};
    OutputLine& line = ctx.line;
    const char* const entries = line.entries.data();
    assert(line.stride == stride);
    const std::size_t uniform = line.uniform_length;
    assert(uniform_entries == (uniform != 0));
    const std::uint8_t* const lengths = line.lengths.data();
    const std::size_t empty_entry = line.lengths.size() - 1;
    // The scan state in a local, for the scanners that keep one (HZ and
    // UTF-8): byte pairs and digits need none, and copy none a line.
    struct NoScan {};
    constexpr bool keeps_state = text_scan != TextScan::pairs;
    auto scan = [&] {
        if constexpr (keeps_state) {
            return ctx.scan;
        } else {
            return NoScan{};
        }
    }();
    // UTF-8 text is read by the set's reading table alone, taken at run
    // time: one copy serves every set (set_id is then GB 2312's).
    constexpr const CharSet& set = char_set(set_id);
    assert(text_scan == TextScan::utf8 || ctx.text_set->id == set_id);
    assert(ctx.input.set->slot_count == ctx.text_set->slot_count);
    assert(empty_entry == static_cast<std::size_t>(ctx.text_set->slot_count) && lengths[empty_entry] == 0);
    std::string_view token;
    // An entry of stride 8 is at most 7 bytes (its length is the eighth):
    // one move of 8 copies it, a half of the move of 16 that any entry takes.
    constexpr std::size_t entry_move = stride == 8 ? 8 : max_entry_stride;
    static_assert(entry_move <= max_entry_stride);
    // The reading of UTF-8 text: an index, or the set's symbol, which is
    // the index of the empty entry.
    const std::uint16_t* const reading = text_scan == TextScan::utf8 ? unicode_reading(*ctx.text_set) : nullptr;
    assert(text_scan != TextScan::utf8 || unicode_symbol(*ctx.text_set) == empty_entry);
    std::uint16_t value = 0;
    // The scanner is chosen at compile time, so that each copy inlines only
    // its own and keeps the token in registers.
    const auto next = [&] {
        if constexpr (in_mode == Mode::quwei) return next_quwei(cursor, token);
        if constexpr (text_scan == TextScan::hz) return next_hz_pair(scan, cursor, token);
        if constexpr (text_scan == TextScan::utf8) return next_utf8_char(scan, cursor, reading, token, value);
        return next_pair(cursor, token);
    };
    // Entries of pairs of bytes (codes or HZ): once the text is long enough
    // to pay for it, the entry of every pair the loop may read, by the
    // pair's two bytes. It pays (bench/limits.sh, throughput.sh) for entries
    // of 8 bytes, and for those of 16 of many lengths, which have no
    // two-pair step without it, where the pair's index is worked out; not
    // where the set looks it up in two small tables (GBK, Big5-HKSCS),
    // whose entries the table's megabyte would push out of the cache.
    constexpr bool pair_table_step =
        in_mode == Mode::text && text_scan != TextScan::utf8 &&
        (stride == 8 || (!uniform_entries && char_set(set_id).order != SlotOrder::code_space));
    std::vector<PairEntry<stride>> pair_table;
    std::size_t bytes_before_table = pair_table_after<stride>;
    const std::size_t longest = uniform_entries ? uniform : stride - 1;
    for (;;) {
        // next_input counts the line and resets the HZ state in ctx.scan.
        if constexpr (keeps_state) ctx.scan = scan;
        if (!next_input_inline(ctx, in, cursor)) break;
        if constexpr (keeps_state) scan = ctx.scan;
        if constexpr (pair_table_step) {
            if (bytes_before_table > 0) [[unlikely]] {
                const auto n = static_cast<std::size_t>(cursor.end - cursor.pos);
                bytes_before_table -= std::min(n, bytes_before_table);
                if (bytes_before_table == 0)
                    pair_table = make_pair_table<text_scan == TextScan::hz, stride>(set, entries, empty_entry);
            }
        }
        {
            LineInPlace w(*line.out);
            for (;;) {
                constexpr bool hz = text_scan == TextScan::hz;
                // Whether the next four bytes are two tokens: codes, a lead
                // byte first and third; HZ, inside a frame, and neither pair
                // a "~}" (no '~' first or third).
                const auto two_tokens = [&] {
                    const auto b = [&](int i) { return byte_at(cursor.pos + i); };
                    if constexpr (hz) {
                        return scan.hz_inside && b(0) != '~' && b(2) != '~';
                    } else {
                        return (b(0) & b(2) & 0x80) != 0;
                    }
                };
                // Two pairs at once while the next four bytes are two tokens
                // and the line has room for both entries before it is full:
                // what the single steps below would do for them, without
                // their tests between. (Held to the single steps by the
                // loops' tests.)
                if constexpr (pair_table_step) {
                    if (!pair_table.empty()) {
                        // The entry of each pair from the table: no index
                        // is worked out, and no test of the pair is made.
                        const PairEntry<stride>* const table = pair_table.data();
                        while (cursor.end - cursor.pos >= 4 && w.len + 2 * longest < output_line_limit &&
                               two_tokens()) {
                            const PairEntry<stride>& e0 = table[pair_at(cursor.pos)];
                            const PairEntry<stride>& e1 = table[pair_at(cursor.pos + 2)];
                            std::memcpy(w.p, e0.bytes, stride);
                            const std::size_t n0 = static_cast<std::uint8_t>(e0.bytes[stride - 1]);
                            std::memcpy(w.p + n0, e1.bytes, stride);
                            const std::size_t n = n0 + static_cast<std::uint8_t>(e1.bytes[stride - 1]);
                            w.p += n;
                            w.len += n;
                            cursor.pos += 4;
                            assert(!line_full(w.len));
                        }
                        // Then a pair a step to the line's end, while the
                        // next two bytes are a token as the single step
                        // reads them (as two_tokens, for the first pair).
                        bool ended = false;
                        while (cursor.end - cursor.pos >= 2) {
                            if constexpr (hz) {
                                if (!scan.hz_inside || byte_at(cursor.pos) == '~') break;
                            } else if ((byte_at(cursor.pos) & 0x80) == 0) {
                                break;
                            }
                            const PairEntry<stride>& e = table[pair_at(cursor.pos)];
                            std::memcpy(w.p, e.bytes, stride);
                            const std::size_t n = static_cast<std::uint8_t>(e.bytes[stride - 1]);
                            w.p += n;
                            w.len += n;
                            cursor.pos += 2;
                            if (line_full(w.len)) {
                                w.end_line();
                                ended = true;
                                break;
                            }
                        }
                        if (ended) continue;  // back to the two-pair step, on a new line
                    }
                }
                if constexpr (text_scan != TextScan::utf8 && in_mode == Mode::text && uniform_entries) {
                    while (cursor.end - cursor.pos >= 4 && w.len + 2 * uniform < output_line_limit && two_tokens()) {
                        const int c0 = text_character<Mode::text, hz>(set, std::string_view(cursor.pos, 2));
                        const int c1 = text_character<Mode::text, hz>(set, std::string_view(cursor.pos + 2, 2));
                        const std::size_t s0 = c0 >= 0 ? static_cast<std::size_t>(c0) : empty_entry;
                        const std::size_t s1 = c1 >= 0 ? static_cast<std::size_t>(c1) : empty_entry;
                        std::memcpy(w.p, entries + s0 * stride, entry_move);
                        const std::size_t n0 = c0 >= 0 ? uniform : 0;
                        std::memcpy(w.p + n0, entries + s1 * stride, entry_move);
                        const std::size_t n = n0 + (c1 >= 0 ? uniform : 0);
                        w.p += n;
                        w.len += n;
                        cursor.pos += 4;
                        assert(!line_full(w.len));
                    }
                }
                if (!(cursor.pos < cursor.end && next())) break;
                int c;
                if constexpr (text_scan == TextScan::utf8) {
                    c = value < empty_entry ? value : -1;
                } else {
                    constexpr Mode token_mode = in_mode == Mode::quwei ? Mode::quwei : Mode::text;
                    c = text_character<token_mode, text_scan == TextScan::hz>(set, token);
                }
                const bool named = c >= 0;
                if constexpr (in_mode == Mode::quwei) {
                    if (!named) continue;
                    std::memcpy(w.p, token.data(), 4);  // the echo
                    w.p += 4;
                    w.len += 4;
                }
                // A pair that names no character (a symbol) takes the empty entry
                // behind the last one, and goes on as a character does: that path
                // measured faster than leaving the loop's body early.
                const std::size_t slot = named ? static_cast<std::size_t>(c) : empty_entry;
                const char* entry = entries + slot * stride;
                std::memcpy(w.p, entry, entry_move);
                std::size_t n;
                if constexpr (uniform_entries) {
                    n = named ? uniform : 0;
                } else {
                    n = lengths[slot];
                }
                w.p += n;
                w.len += n;
                end_if_full(w);
            }
            // The line ends here, in place, when its input line has ended.
            if (cursor.last && w.len > 0) w.end_line();
        }
        // The line is ended in place above: a failed write is all that
        // end_piece would have left to do.
        assert(line.len == 0 && (!cursor.last || LineInPlace::pending(*line.out) == 0));
        if (ctx.out.error() != 0) [[unlikely]]
            check_output(ctx);
    }
}

template <Mode in_mode, TextScan text_scan, CharSetId set_id>
void text_in_place(LexitorContext& ctx, TextReader& in) {
    const bool eight = ctx.line.stride == 8;
    if (ctx.line.uniform_length != 0) {
        if (eight) {
            fast_text_lines<in_mode, text_scan, set_id, true, 8>(ctx, in);
        } else {
            fast_text_lines<in_mode, text_scan, set_id, true, 16>(ctx, in);
        }
    } else if (eight) {
        // HZ entries of stride 8 are a frame and a space alone, all of one
        // length; convert_stream leaves any others to the plain loop.
        if constexpr (text_scan != TextScan::hz) fast_text_lines<in_mode, text_scan, set_id, false, 8>(ctx, in);
    } else {
        fast_text_lines<in_mode, text_scan, set_id, false, 16>(ctx, in);
    }
}

template <Mode in_mode, TextScan text_scan>
void text_in_place(LexitorContext& ctx, TextReader& in) {
    // Codes are read by the set fixed at compile time; HZ is GB 2312 text
    // alone, and UTF-8 is read by the set's table (fast_text_lines).
    if constexpr (in_mode == Mode::text && text_scan == TextScan::pairs) {
        switch (ctx.text_set->id) {
        case CharSetId::big5_hk: return text_in_place<in_mode, text_scan, CharSetId::big5_hk>(ctx, in);
        case CharSetId::big5_eten: return text_in_place<in_mode, text_scan, CharSetId::big5_eten>(ctx, in);
        case CharSetId::gbk: return text_in_place<in_mode, text_scan, CharSetId::gbk>(ctx, in);
        case CharSetId::big5_hkscs: return text_in_place<in_mode, text_scan, CharSetId::big5_hkscs>(ctx, in);
        case CharSetId::gb2312: break;
        }
    }
    text_in_place<in_mode, text_scan, CharSetId::gb2312>(ctx, in);
}

template <Mode in_mode>
void text_in_place(LexitorContext& ctx, TextReader& in) {
    if constexpr (in_mode == Mode::quwei) {
        text_in_place<in_mode, TextScan::pairs>(ctx, in);
    } else if (ctx.scan.utf8_set != nullptr) {
        text_in_place<in_mode, TextScan::utf8>(ctx, in);
    } else if (ctx.scan.hz_text) {
        text_in_place<in_mode, TextScan::hz>(ctx, in);
    } else {
        text_in_place<in_mode, TextScan::pairs>(ctx, in);
    }
}

// The same for keys: the candidates of each key, its echo before them. Keys
// of up to 8 bytes with entries of one length are written from the runs of
// the index as blocks. The loop over lines is its own, so that a stream of
// short lines (one key each) pays for no call and no reload a line.
[[gnu::noinline]] void fast_key_lines(LexitorContext& ctx, TextReader& in) {
    LineCursor cursor{nullptr, nullptr, true};
    const int last = ctx.input.set->slot_count - 1;
    const int level_count = ctx.input.set->level_count;
    const bool blocks = ctx.runs.length > 0;
    const CandidateList& list = ctx.exact;
    std::string_view token;
    while (next_input_inline(ctx, in, cursor)) {
        count_key_bytes(ctx, static_cast<std::size_t>(cursor.end - cursor.pos));
        while (cursor.pos < cursor.end &&
               (next_plain_key(ctx.scan, cursor, token) || next_token(ctx.scan, cursor, Mode::dictionary, token))) {
            if (ctx.scan.long_token) continue;  // longer than any key: it begins none
            if (blocks && !token.empty() && token.size() <= 8) {
                // The runs are kept in registers until they are known to be
                // written: stored as two halves and loaded back whole, a run
                // waits on the store.
                const IndexRange first = ctx.input.prefix_run(0, token);
                const IndexRange second = level_count > 1 ? ctx.input.prefix_run(1, token) : IndexRange{};
                if (first.end - first.begin + (second.end - second.begin) == 0) continue;
                const IndexRange runs[2] = {first, second};
                put_run_blocks(ctx.line, ctx.runs, ctx.input, token, !ctx.scan.escaped_token, runs, lookup_cap);
                continue;
            }
            lookup_key(ctx.input, token, ctx.exact);
            if (list.entries[0] < 0 || list.entries[0] > last) continue;
            put_candidates(ctx.line, token, list.entries.data(), list.count, !ctx.scan.escaped_token);
        }
        // end_piece, inline: a stream of one key a line pays for it a key.
        if (cursor.last) end_line(ctx.line);
        if (ctx.out.error() != 0) [[unlikely]]
            check_output(ctx);
    }
}

template <Mode in_mode>
void convert_lines(LexitorContext& ctx, TextReader& in) {
    if (in_mode == Mode::dictionary) {
        ctx.runs = make_run_entries(ctx.input, ctx.line);
    }
    if (ctx.line.buf.size() < 256) ctx.line.buf.resize(256);
    if constexpr (in_mode == Mode::dictionary) {
        fast_key_lines(ctx, in);
        return;
    }
    text_in_place<in_mode>(ctx, in);
}

}  // namespace

void convert_stream(LexitorContext& ctx, TextReader& in) {
    const Mode in_mode = *ctx.options.in_mode;
    // The fast loops take whole entries; the text loop also needs clean
    // lines, and text read in the input dictionary's own set, whose slots
    // are the entries'. The plain loop serves everything else.
    const bool hz_in = in_mode == Mode::text && ctx.scan.hz_text;
    const bool text_fast = ctx.line.clean && ctx.text_set->slot_count == ctx.input.set->slot_count &&
                           !(hz_in && ctx.line.stride == 8 && ctx.line.uniform_length == 0);
    if (ctx.loops == Loops::plain || !ctx.line.entries_whole || (in_mode != Mode::dictionary && !text_fast)) {
        return plain_loop(ctx, in, ctx.loops == Loops::plain);
    }
    switch (in_mode) {
    case Mode::dictionary: return convert_lines<Mode::dictionary>(ctx, in);
    case Mode::text: return convert_lines<Mode::text>(ctx, in);
    case Mode::quwei:
    case Mode::wildkey:  // never an input mode
        break;
    }
    convert_lines<Mode::quwei>(ctx, in);
}

}  // namespace glyphora::lexitor
