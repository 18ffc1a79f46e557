// SPDX-License-Identifier: GPL-3.0-or-later
#include "tabulon/table_compiler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/fatal.h"
#include "common/key_escape.h"
#include "tabulon/tabulon.h"

namespace glyphora::tabulon {

namespace {

std::string hex_byte(std::uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

}  // namespace

TabulonContext make_context(const TabulonOptions& options) {
    TabulonContext ctx;
    ctx.options = options;
    ctx.set = &char_set(options.set);
    ctx.width = static_cast<std::size_t>(options.max_key_len);
    ctx.slots.assign(static_cast<std::size_t>(ctx.set->slot_count) * ctx.width, '\0');
    return ctx;
}

namespace {

void place_character(TabulonContext& ctx, std::uint8_t lead, std::uint8_t trail) {
    LineState& entry = ctx.entry;
    if (ctx.section == TableSection::preview) {
        entry.gave_character = true;
        if (ctx.preview_len >= preview_section_limit) {
            ++ctx.dropped_records;
            return;
        }
        char* record = ctx.dic_pre.data() + ctx.preview_len;
        std::memcpy(record, entry.key_bytes, ctx.width);
        record[ctx.width] = static_cast<char>(lead);
        record[ctx.width + 1] = static_cast<char>(trail);
        ctx.preview_len = static_cast<std::uint16_t>(ctx.preview_len + ctx.width + 2);
        if (entry.unstorable && ctx.unstorable_preview_line < 0) ctx.unstorable_preview_line = ctx.line_number;
        return;
    }
    const int slot = table_slot(*ctx.set, lead, trail);
    if (slot < 0) {
        ctx.foreign_codes.add(ctx.line_number);
        return;
    }
    entry.gave_character = true;
    std::memcpy(ctx.slots.data() + slot * ctx.width, entry.key_bytes, ctx.width);
    if (entry.unstorable) {
        ctx.unstorable_slots[slot] = ctx.line_number;
    } else if (!ctx.unstorable_slots.empty()) {
        ctx.unstorable_slots.erase(slot);
    }
}

bool is_white(std::uint8_t byte) { return byte == 0x20 || (byte >= 0x09 && byte <= 0x0D); }

// The preview buffer is allocated when the section begins. Running out of
// memory here has a message of its own; every other allocation of the run
// has the program's one memory message.
void allocate_preview(TabulonContext& ctx) {
    try {
        ctx.dic_pre.assign(preview_buffer_size, '\0');
    } catch (const std::bad_alloc&) {
        fail(exit_failure, "Unable to alloc Mem for dicPre!\n");
    }
    ctx.has_preview = true;
}

}  // namespace

namespace {

inline std::uint8_t byte_at(const char* p) { return static_cast<std::uint8_t>(*p); }

// Where a key that begins at p ends: at the first byte outside 0x21..0x7F.
char* key_end(char* p, const char* end) {
    while (p < end && byte_at(p) >= 0x21 && byte_at(p) <= 0x7F) ++p;
    return p;
}

void keep_key_bytes(TabulonContext& ctx, const char* key, const char* text_end);

// The key of an entry line, found in the piece that holds all of it and
// the bytes that reach a slot: its keyword, when it is one, changes the
// section; otherwise it is decoded and its slot bytes kept for the line.
// False when the line holds no entry.
bool take_key(TabulonContext& ctx, char* key, char* key_end, const char* text_end) {
    *key_end = '\0';
    switch (ctx.section) {
    case TableSection::head:
        if (key == preview_keyword) {
            ctx.section = TableSection::preview;
            ctx.saw_keyword = true;
            allocate_preview(ctx);
        } else if (key == dictionary_keyword) {
            ctx.section = TableSection::dictionary;
            ctx.saw_keyword = true;
        }
        return false;
    case TableSection::preview:
        if (key == dictionary_keyword) {
            ctx.section = TableSection::dictionary;
            return false;
        }
        break;
    case TableSection::dictionary: break;
    }
    unescape_key(key, ctx.line_number);
    if (std::strlen(key) > ctx.width) ctx.cut_keys.add(ctx.line_number);
    keep_key_bytes(ctx, key, text_end);
    return true;
}

// A key too long to hold, decoded as it came: the same slot bytes.
bool take_long_key(TabulonContext& ctx) {
    KeyDecoder& decoder = ctx.entry.long_key;
    decoder.finish(ctx.line_number);
    if (decoder.decoded_length() > ctx.width) ctx.cut_keys.add(ctx.line_number);
    for (std::size_t k = 0; k < ctx.width; ++k) ctx.entry.key_bytes[k] = decoder.in_place(k);
    const std::string_view stored = decoder.decoded().substr(0, ctx.width);
    ctx.entry.unstorable =
        stored.find('\x0D') != std::string_view::npos || stored.find('\x1A') != std::string_view::npos;
    return true;
}

void keep_key_bytes(TabulonContext& ctx, const char* key, const char* text_end) {
    // A slot takes width bytes of the line from the start of the decoded
    // key (its NUL, the old tail of an escaped key, the start of the value),
    // 0 beyond the end of the line's text.
    LineState& entry = ctx.entry;
    const std::size_t avail = static_cast<std::size_t>(text_end - key);
    for (std::size_t k = 0; k < ctx.width; ++k) entry.key_bytes[k] = k < avail ? key[k] : '\0';
    // Only the key bytes that reach the file can be lost in its stored form;
    // the rest of a long key is cut off.
    const std::size_t stored = std::min(std::strlen(key), ctx.width);
    entry.unstorable = std::memchr(key, 0x0D, stored) != nullptr || std::memchr(key, 0x1A, stored) != nullptr;
}

}  // namespace

namespace {

// The characters of an entry line from p on.
std::size_t scan_characters(TabulonContext& ctx, const LinePiece& piece, char* p) {
    LineState& line = ctx.entry;
    char* const end = piece.end;
    if (line.phase == LinePhase::white) {
        while (p < end && is_white(byte_at(p))) ++p;
        if (p == end) return 0;
        line.phase = LinePhase::pairs;
    }
    if (line.phase == LinePhase::after_pair) {
        // After a placed character, bytes below 0x80 up to the next code.
        while (p < end && byte_at(p) < 0x80) ++p;
        if (p == end) return 0;
        line.phase = LinePhase::pairs;
    }
    if (line.phase != LinePhase::pairs) return 0;
    while (p < end) {
        if (p + 1 == end) return piece.last ? 0 : 1;  // a lead byte whose trail comes next
        const auto lead = byte_at(p);
        const auto trail = byte_at(p + 1);
        p += 2;
        if (!table_accepts(*ctx.set, lead, trail)) {
            if (lead >= 0x80) ctx.foreign_codes.add(ctx.line_number);
            continue;
        }
        place_character(ctx, lead, trail);
        while (p < end && byte_at(p) < 0x80) ++p;
        if (p == end) line.phase = LinePhase::after_pair;
    }
    return 0;
}

}  // namespace

std::size_t compile_piece(TabulonContext& ctx, const LinePiece& piece) {
    LineState& line = ctx.entry;
    if (piece.first) {
        ++ctx.line_number;
        line.phase = LinePhase::lead;
    }
    char* p = piece.begin;
    char* const end = piece.end;
    if (line.phase == LinePhase::lead) {
        while (p < end && byte_at(p) <= 0x1F) ++p;
        if (p == end) return 0;
        if (*p == '#' || *p == '*') {
            line.phase = LinePhase::done;
            return 0;
        }
        line.phase = LinePhase::key;
    }
    if (line.phase == LinePhase::key) {
        // The key is held until the piece holds all of it and the bytes
        // that reach a slot, or the line ends.
        char* const key = p;
        p = key_end(p, end);
        if (p == end || static_cast<std::size_t>(end - key) < ctx.width) {
            if (!piece.last) {
                if (static_cast<std::size_t>(end - key) <= long_key_hold) return static_cast<std::size_t>(end - key);
                // No keyword is this long: before the first one the line
                // is passed over, after it the key is decoded as it comes.
                if (ctx.section == TableSection::head) {
                    line.phase = LinePhase::done;
                    return 0;
                }
                line.long_key = KeyDecoder();
                line.long_key.feed(key, static_cast<std::size_t>(p - key));
                line.phase = LinePhase::long_key;
                return 0;
            }
            if (p == end) fail(exit_key_at_line_end, "Error at line " + std::to_string(ctx.line_number) + "\n");
        }
        if (!take_key(ctx, key, p, end)) {
            line.phase = LinePhase::done;
            return 0;
        }
        ++p;  // the byte that ended the key is consumed
        line.phase = LinePhase::white;
        line.gave_character = false;
    } else if (line.phase == LinePhase::long_key) {
        char* const key = p;
        p = key_end(p, end);
        line.long_key.feed(key, static_cast<std::size_t>(p - key));
        if (p == end) {
            if (!piece.last) return 0;
            fail(exit_key_at_line_end, "Error at line " + std::to_string(ctx.line_number) + "\n");
        }
        take_long_key(ctx);
        ++p;
        line.phase = LinePhase::white;
        line.gave_character = false;
    }
    const std::size_t keep = scan_characters(ctx, piece, p);
    if (piece.last && line.phase != LinePhase::done && !line.gave_character) ctx.empty_entries.add(ctx.line_number);
    return keep;
}

DicHeader dictionary_header(const TabulonContext& ctx) {
    DicHeader header;
    header.base = static_cast<std::uint8_t>(ctx.set->base);
    header.max_key_len = static_cast<std::uint8_t>(ctx.width);
    header.wildkey = ctx.options.wildkey;
    header.preview_len = ctx.preview_len;
    return header;
}

void check_storable(const TabulonContext& ctx) {
    long line = ctx.unstorable_preview_line;
    for (const auto& [slot, slot_line] : ctx.unstorable_slots) {
        if (line < 0 || slot_line < line) line = slot_line;
    }
    if (line >= 0) {
        fail(exit_failure, "Key at line " + std::to_string(line) +
                               " holds the byte 0x0D or 0x1A, which a dictionary file cannot store\n");
    }
    if (unstorable_byte(ctx.options.wildkey)) {
        fail(exit_failure,
             "Wildkey symbol " + hex_byte(ctx.options.wildkey) + " cannot be stored in a dictionary file\n");
    }
    if (unstorable_byte(ctx.preview_len / 256) || unstorable_byte(ctx.preview_len % 256)) {
        fail(exit_failure, "Preview section length " + std::to_string(ctx.preview_len) +
                               " cannot be stored in a dictionary file; add or remove one preview entry\n");
    }
}

void write_dictionary(const TabulonContext& ctx, TextWriter& out) {
    const auto header = encode_header(dictionary_header(ctx));
    write_text(out, header.data(), header.size());
    write_text(out, ctx.slots.data(), ctx.slots.size());
    if (ctx.has_preview) write_text(out, ctx.dic_pre.data(), ctx.preview_len);
}

std::string compile_warnings(const TabulonContext& ctx) {
    std::string text;
    if (ctx.dropped_records > 0) {
        text += "Warning: preview section full, " + std::to_string(ctx.dropped_records) + " preview records dropped\n";
    }
    if (ctx.foreign_codes.count > 0) {
        text += "Warning: " + std::to_string(ctx.foreign_codes.count) +
                " codes that are no characters of the set passed over, the first at line " +
                std::to_string(ctx.foreign_codes.first_line) + "\n";
    }
    if (ctx.empty_entries.count > 0) {
        text += "Warning: " + std::to_string(ctx.empty_entries.count) +
                " entry lines give no character, the first at line " + std::to_string(ctx.empty_entries.first_line) +
                "\n";
    }
    if (ctx.cut_keys.count > 0) {
        text += "Warning: " + std::to_string(ctx.cut_keys.count) + " keys longer than the key width " +
                std::to_string(ctx.width) + " cut, the first at line " + std::to_string(ctx.cut_keys.first_line) + "\n";
    }
    bool keyed = ctx.preview_len > 0;
    for (std::size_t s = 0; s < ctx.slots.size() && !keyed; s += ctx.width) keyed = ctx.slots[s] != '\0';
    if (!keyed) {
        text += std::string("Warning: the dictionary holds no key and no preview record: ") +
                (ctx.saw_keyword ? "the entries of the table gave none\n"
                                 : "the table has no BEGINPREVIEW or BEGINDICTIONARY line\n");
    }
    return text;
}

}  // namespace glyphora::tabulon
