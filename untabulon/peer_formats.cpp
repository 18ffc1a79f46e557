// SPDX-License-Identifier: GPL-3.0-or-later
#include "untabulon/peer_formats.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "common/fatal.h"
#include "common/key_escape.h"
#include "common/unicode.h"

namespace glyphora::untabulon {

namespace {

const char* format_name(OutputFormat format) {
    switch (format) {
    case OutputFormat::fcitx: return "fcitx";
    case OutputFormat::ibus: return "ibus";
    case OutputFormat::rime: return "rime";
    case OutputFormat::utf8:
    case OutputFormat::table: break;
    }
    return "utf8";
}

// A key the peer formats can hold: printable ASCII, no space.
bool peer_key(std::string_view key) {
    return std::all_of(key.begin(), key.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

// The keyed characters in key order, each with its key and code point.
struct Entry {
    std::string_view key;
    std::uint32_t code_point;
};

struct Collected {
    std::vector<Entry> entries;
    long unmapped = 0;    // characters without a Unicode mapping
    long unwritable = 0;  // characters whose keys the format cannot hold
};

Collected collect(const DictionaryImage& image, const CharSet& set, OutputFormat format) {
    Collected c;
    for (const std::uint16_t index : key_order(image, {0, set.slot_count})) {
        const std::string_view key = slot_key(image, index);
        if (key.empty()) continue;
        const bool holds = format == OutputFormat::utf8 ? escapable_key(key) : peer_key(key);
        if (!holds) {
            ++c.unwritable;
            continue;
        }
        const std::uint32_t cp = unicode_of(set, static_cast<CharIndex>(index));
        if (cp == 0) {
            ++c.unmapped;
            continue;
        }
        c.entries.push_back({key, cp});
    }
    return c;
}

std::string utf8_of(std::uint32_t cp) {
    std::string s;
    append_utf8(s, cp);
    return s;
}

std::string symbol_text(std::uint8_t wildkey) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", wildkey);
    return wildkey > 0x20 && wildkey < 0x7F ? std::string("'") + char(wildkey) + "' (" + hex + ")" : hex;
}

std::string set_name(const CharSet& set) {
    return is_big5(set) ? std::string("Big5 (") + (set.layout == Big5Layout::hk ? "HK" : "ETen") + " order)"
                        : std::string("GB 2312");
}

// The preview records as (escaped key, code point), in record order.
struct PreviewLine {
    std::string key;
    std::uint32_t code_point;
};

std::vector<PreviewLine> preview_lines(const DictionaryImage& image, const CharSet& set, long& unmapped) {
    std::vector<PreviewLine> lines;
    const std::size_t width = image.header.max_key_len;
    for (std::size_t r = 0; r < preview_count(image.header); ++r) {
        const char* rec = preview_record(image, r);
        const std::optional<std::string> key = escaped_key(key_text(rec, width), TableSection::preview);
        const int c =
            character_of(set, static_cast<std::uint8_t>(rec[width]), static_cast<std::uint8_t>(rec[width + 1]));
        const std::uint32_t cp = c < 0 ? 0 : unicode_of(set, static_cast<CharIndex>(c));
        if (!key || cp == 0) {
            ++unmapped;
            continue;
        }
        lines.push_back({*key, cp});
    }
    return lines;
}

void write_utf8(const DictionaryImage& image, const CharSet& set, const Collected& c, TextWriter& out, long& unmapped) {
    const DicHeader& h = image.header;
    write_text(out, "# Input table written by untabulon from a " + set_name(set) +
                        " dictionary, characters in UTF-8, for reading.\n# Key width " + std::to_string(h.max_key_len) +
                        ", wildkey symbol " + symbol_text(h.wildkey) + ".\n");
    if (h.preview_len > 0) {
        write_text(out, std::string(preview_keyword) + "\n");
        for (const PreviewLine& p : preview_lines(image, set, unmapped))
            write_text(out, p.key + " " + utf8_of(p.code_point) + "\n");
    }
    write_text(out, std::string(dictionary_keyword) + "\n");
    std::string line;
    for (std::size_t i = 0; i < c.entries.size();) {
        line = *escaped_key(c.entries[i].key, TableSection::dictionary) + " ";
        std::size_t j = i;
        for (; j < c.entries.size() && c.entries[j].key == c.entries[i].key; ++j)
            append_utf8(line, c.entries[j].code_point);
        line += '\n';
        write_text(out, line);
        i = j;
    }
}

// The key bytes used, in byte order, and the longest key.
std::string key_bytes(const Collected& c, std::size_t& longest) {
    std::set<char> bytes;
    longest = 0;
    for (const Entry& e : c.entries) {
        bytes.insert(e.key.begin(), e.key.end());
        longest = std::max(longest, e.key.size());
    }
    return std::string(bytes.begin(), bytes.end());
}

void write_fcitx(const Collected& c, TextWriter& out) {
    std::size_t longest = 0;
    const std::string keys = key_bytes(c, longest);
    write_lf_text(out, "KeyCode=" + keys + "\nLength=" + std::to_string(longest) + "\n[Data]\n");
    for (const Entry& e : c.entries) write_lf_text(out, std::string(e.key) + " " + utf8_of(e.code_point) + "\n");
}

// The wildcard symbol has room in ibus-table when it is printable and no
// key byte.
bool ibus_wildcard(std::uint8_t wildkey, const std::string& keys) {
    return wildkey > 0x20 && wildkey < 0x7F && keys.find(static_cast<char>(wildkey)) == std::string::npos;
}

// Returns whether the wildcard symbol found a place in the definition.
bool write_ibus(const CharSet& set, const Collected& c, const std::string& name, std::uint8_t wildkey,
                TextWriter& out) {
    std::size_t longest = 0;
    const std::string keys = key_bytes(c, longest);
    std::string head = "### An ibus-table source written by untabulon from a " + set_name(set) +
                       " dictionary.\nSCIM_Generic_Table_Phrase_Library_TEXT\nVERSION_1_0\nBEGIN_DEFINITION\n";
    head += "NAME = " + name + "\n";
    head += "VALID_INPUT_CHARS = " + keys + "\n";
    head += "MAX_KEY_LENGTH = " + std::to_string(longest) + "\n";
    head += std::string("LANGUAGES = ") + (is_big5(set) ? "zh_TW,zh_HK" : "zh_CN") + "\n";
    if (ibus_wildcard(wildkey, keys)) {
        head += std::string("SINGLE_WILDCARD_CHAR = ") + static_cast<char>(wildkey) + "\n";
    }
    head += "END_DEFINITION\nBEGIN_TABLE\n";
    write_lf_text(out, head);
    // Characters of one key keep their order: a falling frequency.
    for (std::size_t i = 0; i < c.entries.size();) {
        std::size_t j = i;
        while (j < c.entries.size() && c.entries[j].key == c.entries[i].key) ++j;
        for (std::size_t k = i; k < j; ++k) {
            write_lf_text(out, std::string(c.entries[k].key) + "\t" + utf8_of(c.entries[k].code_point) + "\t" +
                                   std::to_string(1000 + (j - k)) + "\n");
        }
        i = j;
    }
    write_lf_text(out, "END_TABLE\n");
    return ibus_wildcard(wildkey, keys);
}

void write_rime(const CharSet& set, const Collected& c, const std::string& name, TextWriter& out) {
    write_lf_text(out, "# A Rime dictionary written by untabulon from a " + set_name(set) +
                           " dictionary.\n---\nname: " + name +
                           "\nversion: \"1.0\"\nsort: original\nuse_preset_vocabulary: false\n...\n\n");
    for (const Entry& e : c.entries) write_lf_text(out, utf8_of(e.code_point) + "\t" + std::string(e.key) + "\n");
}

}  // namespace

void write_peer_table(const DictionaryImage& image, const CharSet& set, OutputFormat format, const std::string& name,
                      TextWriter& out, int err_fd) {
    const Collected c = collect(image, set, format);
    const DicHeader& h = image.header;
    long unmapped = c.unmapped;
    std::string warnings;
    const std::string fmt = format_name(format);
    bool wild_written = false;
    switch (format) {
    case OutputFormat::utf8: write_utf8(image, set, c, out, unmapped); break;
    case OutputFormat::fcitx: write_fcitx(c, out); break;
    case OutputFormat::ibus: wild_written = write_ibus(set, c, name, h.wildkey, out); break;
    case OutputFormat::rime: write_rime(set, c, name, out); break;
    case OutputFormat::table: break;
    }
    if (format != OutputFormat::utf8) {
        if (h.wildkey != 0 && !wild_written) {
            warnings += "Warning: the " + fmt + " format has no place for the wildkey symbol " +
                        symbol_text(h.wildkey) + "; left out\n";
        }
        if (preview_count(h) > 0) {
            warnings += "Warning: the " + fmt + " format has no place for the " + std::to_string(preview_count(h)) +
                        " preview records; left out\n";
        }
    }
    if (c.unwritable > 0) {
        warnings += "Warning: " + std::to_string(c.unwritable) + " characters whose keys the " + fmt +
                    " format cannot hold left out\n";
    }
    if (unmapped > 0) {
        warnings += "Warning: " + std::to_string(unmapped) + " characters without a Unicode mapping left out\n";
    }
    write_message(err_fd, warnings);
}

}  // namespace glyphora::untabulon
