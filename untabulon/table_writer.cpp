#include "table_writer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "char_codes.h"
#include "fatal.h"
#include "table_compiler.h"

namespace glyphora::untabulon {

namespace {

std::string hex_code(std::uint8_t lead, std::uint8_t trail) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X", lead, trail);
    return text;
}

std::string_view key_text(const char* field, std::size_t width) { return {field, key_text_length(field, width)}; }

tabulon::CompileMode compile_mode(const DicHeader& header, bool hk_layout) {
    if (header.base != 2) return tabulon::CompileMode::gb;
    return hk_layout ? tabulon::CompileMode::hk_big5 : tabulon::CompileMode::eten_big5;
}

BytePair char_bytes(const DicHeader& header, bool hk_layout, int index) {
    const auto c = static_cast<CharIndex>(index);
    if (header.base != 2) return gb_bytes(c);
    return big5_bytes(c, hk_layout ? Big5Layout::hk : Big5Layout::eten);
}

}  // namespace

std::optional<std::string> escaped_key(std::string_view key, Section section) {
    std::string out;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(key[i]);
        if (b >= 0x80) return std::nullopt;
        if (b <= 0x20 || b == 0x7F) {
            // Control bytes, space and DEL as three octal digits.
            out += '\\';
            out += static_cast<char>('0' + b / 64);
            out += static_cast<char>('0' + b / 8 % 8);
            out += static_cast<char>('0' + b % 8);
        } else if (b == '\\' || (i == 0 && (b == '#' || b == '*'))) {
            out += '\\';
            out += static_cast<char>(b);
        } else {
            out += static_cast<char>(b);
        }
    }
    // In the preview section this key would end the section.
    if (section == Section::preview && out == "BEGINDICTIONARY") out.insert(0, 1, '\\');
    return out;
}

std::string rebuild_command(const DicHeader& header, bool hk_layout) {
    std::string cmd = header.base != 2 ? "tabulon -mg" : hk_layout ? "tabulon -mh" : "tabulon -mb";
    cmd += " -k" + std::to_string(header.max_key_len) + " ";
    const std::uint8_t w = header.wildkey;
    const std::string safe = "%+,-./:=@^_";
    if (w == 0) {
        cmd += "-w";
    } else if ((w >= '0' && w <= '9') || (w >= 'A' && w <= 'Z') || (w >= 'a' && w <= 'z') ||
               safe.find(static_cast<char>(w)) != std::string::npos) {
        cmd += "-w" + std::string(1, static_cast<char>(w));
    } else if (w == '\'') {
        cmd += "\"-w'\"";
    } else if (w > 0x20 && w < 0x7F) {
        cmd += "'-w" + std::string(1, static_cast<char>(w)) + "'";
    } else {
        char octal[8];
        std::snprintf(octal, sizeof octal, "%03o", w);
        cmd += std::string("\"-w$(printf '\\") + octal + "')\"";
    }
    return cmd;
}

namespace {

struct KeyedChar {
    std::string_view key;
    int index;
};

// The body of the table, with the counts of what it holds.
std::string table_body(const DictionaryImage& image, bool hk_layout, int err_fd, TableSummary& summary) {
    const DicHeader& h = image.header;
    const std::size_t width = h.max_key_len;
    const tabulon::CompileMode mode = compile_mode(h, hk_layout);
    std::string body;

    if (h.preview_len > 0) {
        body += "BEGINPREVIEW\n";
        const std::size_t record = width + 2;
        for (std::size_t offset = 0, r = 0; offset < h.preview_len; offset += record, ++r) {
            const char* rec = &image.dic_pre[offset];
            const auto lead = static_cast<std::uint8_t>(rec[width]);
            const auto trail = static_cast<std::uint8_t>(rec[width + 1]);
            const auto key = escaped_key(key_text(rec, width), Section::preview);
            if (!key) {
                write_message(err_fd, "Warning: the key of preview record " + std::to_string(r) + " (character " +
                                          hex_code(lead, trail) + ") holds a byte of 0x80 or above; left out\n");
                continue;
            }
            if (!tabulon::acceptable_pair(mode, lead, trail)) {
                write_message(err_fd, "Warning: preview record " + std::to_string(r) + " holds the code " +
                                          hex_code(lead, trail) + ", which a table cannot give; left out\n");
                continue;
            }
            body += *key + " ";
            body += static_cast<char>(lead);
            body += static_cast<char>(trail);
            body += '\n';
            ++summary.preview_records;
        }
    }

    // Every keyed character, in key order and, for one key, in code order.
    std::vector<KeyedChar> keyed;
    const auto collect = [&](const std::vector<char>& table, int first) {
        for (std::size_t slot = 0; slot * width < table.size(); ++slot) {
            const std::string_view key = key_text(&table[slot * width], width);
            if (!key.empty()) keyed.push_back({key, first + static_cast<int>(slot)});
        }
    };
    collect(image.table1, 0);
    collect(image.table2, big5_level1_count);
    std::stable_sort(keyed.begin(), keyed.end(), [](const KeyedChar& a, const KeyedChar& b) {
        return std::lexicographical_compare(a.key.begin(), a.key.end(), b.key.begin(), b.key.end(),
                                            [](char x, char y) {
                                                return static_cast<std::uint8_t>(x) < static_cast<std::uint8_t>(y);
                                            });
    });

    body += "BEGINDICTIONARY\n";
    for (std::size_t i = 0; i < keyed.size();) {
        std::size_t j = i;
        while (j < keyed.size() && keyed[j].key == keyed[i].key) ++j;
        const auto key = escaped_key(keyed[i].key, Section::dictionary);
        if (!key) {
            for (std::size_t k = i; k < j; ++k) {
                const BytePair b = char_bytes(h, hk_layout, keyed[k].index);
                write_message(err_fd, "Warning: the key of character " + hex_code(b.lead, b.trail) +
                                          " holds a byte of 0x80 or above; left out\n");
            }
        } else {
            body += *key + " ";
            for (std::size_t k = i; k < j; ++k) {
                const BytePair b = char_bytes(h, hk_layout, keyed[k].index);
                body += static_cast<char>(b.lead);
                body += static_cast<char>(b.trail);
            }
            body += '\n';
            summary.keyed_characters += static_cast<int>(j - i);
        }
        i = j;
    }
    return body;
}

}  // namespace

void write_table(const DictionaryImage& image, bool hk_layout, TextWriter& out, int err_fd) {
    const DicHeader& h = image.header;
    TableSummary summary;
    const std::string body = table_body(image, hk_layout, err_fd, summary);

    std::string head = "# Input table written by untabulon from a ";
    if (h.base == 2) {
        head += std::string("Big5 dictionary (base 2); characters as Big5 codes in the ") +
                (hk_layout ? "HK" : "ETen") + " layout.\n";
    } else {
        head += "GB dictionary (base 1); characters as GB codes.\n";
    }
    char wild[64];
    std::snprintf(wild, sizeof wild, "0x%02X", h.wildkey);
    std::string symbol = h.wildkey > 0x20 && h.wildkey < 0x7F ? std::string("'") + char(h.wildkey) + "' " : "";
    head += "# Key width " + std::to_string(h.max_key_len) + ", wildkey symbol " + symbol + "(" + wild + "), " +
            std::to_string(summary.keyed_characters) + " keyed characters, " +
            std::to_string(summary.preview_records) + " preview records.\n";
    head += "# Rebuild the dictionary with: " + rebuild_command(h, hk_layout) + " < table > dictionary\n";
    if (h.max_key_len < 4 || h.max_key_len > 8) {
        head += "# The table compiler takes key widths 4 to 8 only.\n";
        write_message(err_fd, "Warning: key width " + std::to_string(h.max_key_len) +
                                  " is outside the 4 to 8 that the table compiler takes\n");
    }
    write_text(out, head);
    write_text(out, body);
}

}  // namespace glyphora::untabulon
