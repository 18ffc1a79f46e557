// SPDX-License-Identifier: GPL-3.0-or-later
#include "untabulon/legacy_table.h"

#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "common/fatal.h"
#include "common/key_escape.h"
#include "common/tables/dictionary_table.h"
#include "common/tables/native_table.h"
#include "untabulon/untabulon.h"

namespace glyphora::untabulon {

namespace {

// Builds a dictionary's input table in memory as a Table and passes it to write_native_table as
// the last step, after the warnings about dropped entries have gone to err_fd. write_legacy_table
// works out the key order once; the head comments count keyed characters along it, and the
// dictionary section is built by walking it. The counts in the head rest on the same tests,
// escapable_key and table_accepts, by which the two sections keep or drop entries. A change to
// what a section drops therefore needs the same change in the counting loops.
std::string hex_code(std::uint8_t lead, std::uint8_t trail) {
    char text[8];
    // Two bytes give four digits and a closing null, five of the eight bytes: lead 0xA4 and trail
    // 0x40 become "A440".
    std::snprintf(text, sizeof text, "%02X%02X", lead, trail);
    return text;
}

std::string hex_code(BytePair b) { return hex_code(b.lead, b.trail); }

void add_head_comments(Table& table, const DictionaryImage& image, const CharSet& set,
                       const std::vector<std::uint16_t>& order) {
    const DicHeader& h = image.header;
    int keyed = 0;
    for (const std::uint16_t c : order) {
        const std::string_view key = slot_key(image, c);
        // Counts what add_dictionary will really write: a slot without a key has no entry, and a
        // key that cannot be escaped is dropped there with a warning.
        if (!key.empty() && escapable_key(key)) ++keyed;
    }
    int records = 0;
    for (std::size_t r = 0; r < preview_count(h); ++r) {
        const PreviewEntry e = preview_entry(image, r);
        if (escapable_key(e.key) && table_accepts(set, e.code.lead, e.code.trail)) ++records;
    }

    std::string head = std::string("Input table written by untabulon from a ") + set.codes + " dictionary (base " +
                       std::to_string(static_cast<int>(set.base)) + "); characters as " + set.codes + " codes";
    head += set.order_name[0] != '\0' ? std::string(" in the ") + set.order_name + " layout." : ".";
    table.comments.push_back(head);
    table.comments.push_back("Key width " + std::to_string(h.max_key_len) + ", wildkey symbol " +
                             wildkey_text(h.wildkey) + ", " + std::to_string(keyed) + " keyed characters, " +
                             std::to_string(records) + " preview records.");
    table.comments.push_back(compile_comment("Rebuild the dictionary with", set, h.max_key_len, h.wildkey));
    if (h.max_key_len < 4 || h.max_key_len > 8)
        table.comments.push_back("The table compiler takes key widths 4 to 8 only.");
}

// The preview records in record order, one entry each.
void add_preview(Table& table, const DictionaryImage& image, const CharSet& set, int err_fd) {
    // Set before the loop, so the table is marked as having a preview section even when every
    // record is dropped.
    table.has_preview = true;
    for (std::size_t r = 0; r < preview_count(image.header); ++r) {
        const PreviewEntry e = preview_entry(image, r);
        // The key is tested before the code, so a record that fails both tests gets one warning,
        // the one about its key.
        if (!escapable_key(e.key)) {
            warn(err_fd, "Warning: the key of preview record " + std::to_string(r) + " (character " + hex_code(e.code) +
                             ") holds a byte of 0x80 or above; left out\n");
            continue;
        }
        if (!table_accepts(set, e.code.lead, e.code.trail)) {
            warn(err_fd, "Warning: preview record " + std::to_string(r) + " holds the code " + hex_code(e.code) +
                             ", which a table cannot give; left out\n");
            continue;
        }
        // The array has no closing null, so the view below must be given its length of 2.
        const char code[2] = {static_cast<char>(e.code.lead), static_cast<char>(e.code.trail)};
        add_entry(table, e.key, std::string_view(code, 2), TableSection::preview);
    }
}

// One entry for each distinct key: the key and its characters in code
// order. Characters without a key come first in the order and are passed.
void add_dictionary(Table& table, const DictionaryImage& image, const CharSet& set,
                    const std::vector<std::uint16_t>& order, int err_fd) {
    for_each_key(image, order, [&](std::string_view key, const std::uint16_t* first, const std::uint16_t* last) {
        if (escapable_key(key)) {
            add_entry(table, key, codes_text(set, first, last), TableSection::dictionary);
            // Ends this call for one key only; for_each_key goes on with the next.
            return;
        }
        // All characters from first up to, but not including, last share the lost key, so each
        // gets its own warning.
        for (const std::uint16_t* c = first; c < last; ++c) {
            warn(err_fd, "Warning: the key of character " + hex_code(bytes_of(set, static_cast<CharIndex>(*c))) +
                             " holds a byte of 0x80 or above; left out\n");
        }
    });
}

}  // namespace

void write_legacy_table(const DictionaryImage& image, const CharSet& set, TextWriter& out, int err_fd) {
    const std::vector<std::uint16_t> order = key_order(image, {0, set.slot_count});
    const DicHeader& h = image.header;
    // A width out of range, such as 3 or 9, only brings a warning here and a comment in the
    // table's head; the table is still written.
    if (h.max_key_len < 4 || h.max_key_len > 8) {
        warn(err_fd, "Warning: key width " + std::to_string(h.max_key_len) +
                         " is outside the 4 to 8 that the table compiler takes\n");
    }
    Table table;
    add_head_comments(table, image, set, order);
    if (h.preview_len > 0) add_preview(table, image, set, err_fd);
    add_dictionary(table, image, set, order, err_fd);
    write_native_table(table, out);
}

}  // namespace glyphora::untabulon
