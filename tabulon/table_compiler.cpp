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

// The key bytes of a slot or record: width bytes of the line from the start
// of the decoded key, 0 at and beyond the end of the line.
void copy_key_bytes(const TabulonContext& ctx, const char* key, const char* line_end, char* dst) {
    const std::size_t avail = static_cast<std::size_t>(line_end - key);
    // Widths are 4..8: a short loop beats two library calls.
    for (std::size_t k = 0; k < ctx.width; ++k) dst[k] = k < avail ? key[k] : '\0';
}

void place_character(TabulonContext& ctx, const char* key, const char* line_end, bool unstorable, std::uint8_t lead,
                     std::uint8_t trail) {
    if (ctx.section == TableSection::preview) {
        if (ctx.preview_len >= preview_section_limit) {
            ++ctx.dropped_records;
            return;
        }
        char* record = ctx.dic_pre.data() + ctx.preview_len;
        copy_key_bytes(ctx, key, line_end, record);
        record[ctx.width] = static_cast<char>(lead);
        record[ctx.width + 1] = static_cast<char>(trail);
        ctx.preview_len = static_cast<std::uint16_t>(ctx.preview_len + ctx.width + 2);
        if (unstorable && ctx.unstorable_preview_line < 0) ctx.unstorable_preview_line = ctx.line_number;
        return;
    }
    const int slot = table_slot(*ctx.set, lead, trail);
    if (slot < 0) return;
    copy_key_bytes(ctx, key, line_end, ctx.slots.data() + slot * ctx.width);
    if (unstorable) {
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

void compile_line(TabulonContext& ctx, std::string& line) {
    ++ctx.line_number;
    char* const start = line.data();
    char* const end = text_end(start, start + line.size());

    char* p = start;
    while (p < end && static_cast<std::uint8_t>(*p) <= 0x1F) ++p;
    if (p == end || *p == '#' || *p == '*') return;

    char* const key = p;
    while (p < end && static_cast<std::uint8_t>(*p) >= 0x21 && static_cast<std::uint8_t>(*p) <= 0x7F) ++p;
    if (p == end) fail(exit_key_at_line_end, "Error at line " + std::to_string(ctx.line_number) + "\n");
    *p = '\0';
    char* value = p + 1;

    switch (ctx.section) {
    case TableSection::head:
        if (key == preview_keyword) {
            ctx.section = TableSection::preview;
            allocate_preview(ctx);
        } else if (key == dictionary_keyword) {
            ctx.section = TableSection::dictionary;
        }
        return;
    case TableSection::preview:
        if (key == dictionary_keyword) {
            ctx.section = TableSection::dictionary;
            return;
        }
        break;
    case TableSection::dictionary: break;
    }

    unescape_key(key, ctx.line_number);
    const std::size_t key_len = std::strlen(key);
    const bool unstorable = std::memchr(key, 0x0D, key_len) || std::memchr(key, 0x1A, key_len);

    p = value;
    while (p < end && is_white(static_cast<std::uint8_t>(*p))) ++p;
    while (p < end) {
        if (p + 1 == end) break;
        const auto lead = static_cast<std::uint8_t>(p[0]);
        const auto trail = static_cast<std::uint8_t>(p[1]);
        p += 2;
        if (!table_accepts(*ctx.set, lead, trail)) continue;
        place_character(ctx, key, end, unstorable, lead, trail);
        while (p < end && static_cast<std::uint8_t>(*p) < 0x80) ++p;
    }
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

}  // namespace glyphora::tabulon
