// SPDX-License-Identifier: GPL-3.0-or-later
#include "untabulon/table_writer.h"

#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "common/fatal.h"
#include "common/key_escape.h"
#include "common/table_format.h"
#include "untabulon/untabulon.h"

namespace glyphora::untabulon {

namespace {

// Writes a dictionary's input table as text straight to the output, section by section: head
// comments, preview records if the header has any, then the dictionary. write_table works out the
// key order once and shares it between the count in the head and the dictionary section.
// table_line builds each entry's line and gives none for a key it cannot write, which turns into a
// warning on err_fd. The head comes out before any entry is tried, so its counts are made
// beforehand with escapable_key and table_accepts and must follow the same rules as the sections.
std::string hex_code(std::uint8_t lead, std::uint8_t trail) {
    char text[8];
    // The field width pads each byte to two digits, so lead 0xA1 and trail 0x05 give "A105" and
    // not "A15".
    std::snprintf(text, sizeof text, "%02X%02X", lead, trail);
    return text;
}

std::string hex_code(BytePair b) { return hex_code(b.lead, b.trail); }

// Returns the whole head as one string, each line starting with # so that it reads as a comment.
std::string head_comments(const DictionaryImage& image, const CharSet& set, const std::vector<std::uint16_t>& order) {
    const DicHeader& h = image.header;
    int keyed = 0;
    for (const std::uint16_t c : order) {
        const std::string_view key = slot_key(image, c);
        if (!key.empty() && escapable_key(key)) ++keyed;
    }
    int records = 0;
    for (std::size_t r = 0; r < preview_count(h); ++r) {
        const PreviewEntry e = preview_entry(image, r);
        // Both tests must hold, as in write_preview, or the number in the head would differ from
        // the records that follow it.
        if (escapable_key(e.key) && table_accepts(set, e.code.lead, e.code.trail)) ++records;
    }

    std::string head = std::string("# Input table written by untabulon from a ") + set.codes + " dictionary (base " +
                       std::to_string(static_cast<int>(set.base)) + "); characters as " + set.codes + " codes";
    // A set with an empty order_name gets no layout phrase, only the full stop and line end.
    head += set.order_name[0] != '\0' ? std::string(" in the ") + set.order_name + " layout.\n" : ".\n";
    head += "# Key width " + std::to_string(h.max_key_len) + ", wildkey symbol " + wildkey_text(h.wildkey) + ", " +
            std::to_string(keyed) + " keyed characters, " + std::to_string(records) + " preview records.\n";
    head += compile_comment("Rebuild the dictionary with", set, h.max_key_len, h.wildkey);
    if (h.max_key_len < 4 || h.max_key_len > 8) head += "# The table compiler takes key widths 4 to 8 only.\n";
    return head;
}

// The preview records in record order, one line each.
void write_preview(const DictionaryImage& image, const CharSet& set, TextWriter& out, int err_fd) {
    // The keyword goes out before any record is tested, so the section is opened even if all its
    // records are left out.
    write_text(out, keyword_line(TableSection::preview));
    for (std::size_t r = 0; r < preview_count(image.header); ++r) {
        const PreviewEntry e = preview_entry(image, r);
        const char code[2] = {static_cast<char>(e.code.lead), static_cast<char>(e.code.trail)};
        // The code is passed with its length because the array has no closing null. The line is
        // built before the code itself is tested, and is simply dropped if that test fails.
        const std::optional<std::string> line = table_line(e.key, TableSection::preview, {code, 2});
        // A record with both a bad key and a bad code is reported once, for its key.
        if (!line) {
            warn(err_fd, "Warning: the key of preview record " + std::to_string(r) + " (character " + hex_code(e.code) +
                             ") holds a byte of 0x80 or above; left out\n");
            continue;
        }
        if (!table_accepts(set, e.code.lead, e.code.trail)) {
            warn(err_fd, "Warning: preview record " + std::to_string(r) + " holds the code " + hex_code(e.code) +
                             ", which a table cannot give; left out\n");
            continue;
        }
        write_text(out, *line);
    }
}

// One line for each distinct key: the key, a space, its characters in code
// order. Characters without a key come first in the order and are passed.
void write_dictionary(const DictionaryImage& image, const CharSet& set, const std::vector<std::uint16_t>& order,
                      TextWriter& out, int err_fd) {
    write_text(out, keyword_line(TableSection::dictionary));
    for_each_key(image, order, [&](std::string_view key, const std::uint16_t* first, const std::uint16_t* last) {
        // All characters of the key go into one line. An empty result means the key could not be
        // written, and control falls through to the warnings.
        if (const std::optional<std::string> line =
                table_line(key, TableSection::dictionary, codes_text(set, first, last))) {
            write_text(out, *line);
            // Leaves the lambda for this key only; the walk over the keys continues.
            return;
        }
        // The whole group is lost with its key, so each character is named in a warning of its
        // own.
        for (const std::uint16_t* c = first; c < last; ++c) {
            warn(err_fd, "Warning: the key of character " + hex_code(bytes_of(set, static_cast<CharIndex>(*c))) +
                             " holds a byte of 0x80 or above; left out\n");
        }
    });
}

}  // namespace

void write_table(const DictionaryImage& image, const CharSet& set, TextWriter& out, int err_fd) {
    // Covers every slot of the set, those without keys included; head_comments skips the keyless
    // ones when it counts.
    const std::vector<std::uint16_t> order = key_order(image, {0, set.slot_count});
    const DicHeader& h = image.header;
    // Widths 4 and 8 themselves pass. Any other width outside them is reported, and the table is
    // written all the same.
    if (h.max_key_len < 4 || h.max_key_len > 8) {
        warn(err_fd, "Warning: key width " + std::to_string(h.max_key_len) +
                         " is outside the 4 to 8 that the table compiler takes\n");
    }
    write_text(out, head_comments(image, set, order));
    if (h.preview_len > 0) write_preview(image, set, out, err_fd);
    // Called without a condition, unlike the preview, so the dictionary keyword is written even
    // when no character has a key.
    write_dictionary(image, set, order, out, err_fd);
}

}  // namespace glyphora::untabulon
