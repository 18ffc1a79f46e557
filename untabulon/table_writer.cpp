// SPDX-License-Identifier: GPL-3.0-or-later
#include "untabulon/table_writer.h"

#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "common/fatal.h"
#include "common/key_escape.h"
#include "common/table_format.h"

namespace glyphora::untabulon {

namespace {

std::string hex_code(std::uint8_t lead, std::uint8_t trail) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X", lead, trail);
    return text;
}

std::string hex_code(BytePair b) { return hex_code(b.lead, b.trail); }

// One preview record: its key text and its character's code as stored.
struct PreviewEntry {
    std::string_view key;
    std::uint8_t lead;
    std::uint8_t trail;
};

PreviewEntry preview_entry(const DictionaryImage& image, std::size_t r) {
    const std::size_t width = image.header.max_key_len;
    const char* rec = preview_record(image, r);
    return {key_text(rec, width), static_cast<std::uint8_t>(rec[width]), static_cast<std::uint8_t>(rec[width + 1])};
}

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
        if (escapable_key(e.key) && table_accepts(set, e.lead, e.trail)) ++records;
    }

    std::string head = "# Input table written by untabulon from a ";
    if (is_big5(set)) {
        head += std::string("Big5 dictionary (base 2); characters as Big5 codes in the ") +
                (set.layout == Big5Layout::hk ? "HK" : "ETen") + " layout.\n";
    } else {
        head += "GB dictionary (base 1); characters as GB codes.\n";
    }
    char wild[8];
    std::snprintf(wild, sizeof wild, "0x%02X", h.wildkey);
    const std::string symbol =
        h.wildkey > 0x20 && h.wildkey < 0x7F ? std::string("'") + char(h.wildkey) + "' " : std::string();
    head += "# Key width " + std::to_string(h.max_key_len) + ", wildkey symbol " + symbol + "(" + wild + "), " +
            std::to_string(keyed) + " keyed characters, " + std::to_string(records) + " preview records.\n";
    head +=
        "# Rebuild the dictionary with: " + compile_command(set, h.max_key_len, h.wildkey) + " < table > dictionary\n";
    if (h.max_key_len < 4 || h.max_key_len > 8) head += "# The table compiler takes key widths 4 to 8 only.\n";
    return head;
}

// The preview records in record order, one line each.
void write_preview(const DictionaryImage& image, const CharSet& set, TextWriter& out, int err_fd) {
    write_text(out, std::string(preview_keyword) + "\n");
    for (std::size_t r = 0; r < preview_count(image.header); ++r) {
        const PreviewEntry e = preview_entry(image, r);
        const std::optional<std::string> key = escaped_key(e.key, TableSection::preview);
        if (!key) {
            write_message(err_fd, "Warning: the key of preview record " + std::to_string(r) + " (character " +
                                      hex_code(e.lead, e.trail) + ") holds a byte of 0x80 or above; left out\n");
            continue;
        }
        if (!table_accepts(set, e.lead, e.trail)) {
            write_message(err_fd, "Warning: preview record " + std::to_string(r) + " holds the code " +
                                      hex_code(e.lead, e.trail) + ", which a table cannot give; left out\n");
            continue;
        }
        write_text(out, *key + " " + char(e.lead) + char(e.trail) + "\n");
    }
}

// One line for each distinct key: the key, a space, its characters in code
// order. Characters without a key come first in the order and are passed.
void write_dictionary(const DictionaryImage& image, const CharSet& set, const std::vector<std::uint16_t>& order,
                      TextWriter& out, int err_fd) {
    write_text(out, std::string(dictionary_keyword) + "\n");
    std::string line;
    for (std::size_t first = 0; first < order.size();) {
        const std::string_view key = slot_key(image, order[first]);
        std::size_t last = first + 1;
        while (last < order.size() && slot_key(image, order[last]) == key) ++last;
        const std::optional<std::string> escaped =
            key.empty() ? std::nullopt : escaped_key(key, TableSection::dictionary);
        if (escaped) {
            line = *escaped;
            line += ' ';
            for (std::size_t i = first; i < last; ++i) {
                const BytePair b = bytes_of(set, static_cast<CharIndex>(order[i]));
                line += static_cast<char>(b.lead);
                line += static_cast<char>(b.trail);
            }
            line += '\n';
            write_text(out, line);
        } else if (!key.empty()) {
            for (std::size_t i = first; i < last; ++i) {
                write_message(err_fd, "Warning: the key of character " +
                                          hex_code(bytes_of(set, static_cast<CharIndex>(order[i]))) +
                                          " holds a byte of 0x80 or above; left out\n");
            }
        }
        first = last;
    }
}

}  // namespace

void write_table(const DictionaryImage& image, const CharSet& set, TextWriter& out, int err_fd) {
    const std::vector<std::uint16_t> order = key_order(image, {0, set.slot_count});
    const DicHeader& h = image.header;
    if (h.max_key_len < 4 || h.max_key_len > 8) {
        write_message(err_fd, "Warning: key width " + std::to_string(h.max_key_len) +
                                  " is outside the 4 to 8 that the table compiler takes\n");
    }
    write_text(out, head_comments(image, set, order));
    if (h.preview_len > 0) write_preview(image, set, out, err_fd);
    write_dictionary(image, set, order, out, err_fd);
}

}  // namespace glyphora::untabulon
