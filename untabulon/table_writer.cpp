#include "table_writer.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <vector>

#include "char_codes.h"
#include "fatal.h"
#include "dictionary_file.h"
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

bool append_escaped_key(std::string& out, std::string_view key, Section section) {
    const std::size_t start = out.size();
    // Most keys are letters: nothing to escape.
    bool plain = key.empty() || (key[0] != '#' && key[0] != '*');
    for (std::size_t i = 0; plain && i < key.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(key[i]);
        plain = b > 0x20 && b < 0x7F && b != '\\';
    }
    if (plain && !(section == Section::preview && key == "BEGINDICTIONARY")) {
        out.append(key);
        return true;
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(key[i]);
        if (b >= 0x80) {
            out.resize(start);
            return false;
        }
        if (b <= 0x20 || b == 0x7F) {
            // Control bytes, space and DEL as three octal digits.
            const char octal[4] = {'\\', static_cast<char>('0' + b / 64), static_cast<char>('0' + b / 8 % 8),
                                   static_cast<char>('0' + b % 8)};
            out.append(octal, 4);
        } else if (b == '\\' || (i == 0 && (b == '#' || b == '*'))) {
            out += '\\';
            out += static_cast<char>(b);
        } else {
            out += static_cast<char>(b);
        }
    }
    // In the preview section this key would end the section.
    if (section == Section::preview && std::string_view(out).substr(start) == "BEGINDICTIONARY") {
        out.insert(start, 1, '\\');
    }
    return true;
}

std::optional<std::string> escaped_key(std::string_view key, Section section) {
    std::string out;
    if (!append_escaped_key(out, key, section)) return std::nullopt;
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

// The key text of every character, with the lengths found once.
struct CharKeys {
    const DictionaryImage& image;
    std::vector<std::uint8_t> lengths;
    int writable = 0;  // keyed characters whose key has no byte of 0x80 or above
    // For widths up to 6: each keyed character's key (packed_key) in the
    // high 48 bits and its index in the low 16, in index order.
    std::vector<std::uint64_t> sortable;

    explicit CharKeys(const DictionaryImage& dict) : image(dict) {
        const int count = dict.header.base == 2 ? big5_slot_count : gb_slot_count;
        lengths.resize(static_cast<std::size_t>(count));
        const std::size_t w = width();
        // One pass over the slots: lengths, the writable count and, for
        // narrow keys, the numbers to sort.
        for (int i = 0; i < count; ++i) {
            const std::size_t n = key_text_length(slot(i), w);
            lengths[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n);
            if (n == 0) continue;
            const std::uint64_t packed_value = packed(i);
            if (w > 8) {
                writable += writable_bytes(slot(i), n) ? 1 : 0;
                continue;
            }
            writable += (packed_value & 0x8080808080808080ULL) == 0 ? 1 : 0;
            if (w <= 6) sortable.push_back(packed_value | static_cast<std::uint64_t>(i));
        }
    }
    static bool writable_bytes(const char* key, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            if (static_cast<std::uint8_t>(key[i]) >= 0x80) return false;
        return true;
    }
    std::size_t width() const { return image.header.max_key_len; }
    int count() const { return static_cast<int>(lengths.size()); }
    const char* slot(int index) const {
        const bool level2 = image.header.base == 2 && index >= big5_level1_count;
        const std::vector<char>& table = level2 ? image.table2 : image.table1;
        return &table[static_cast<std::size_t>(level2 ? index - big5_level1_count : index) * width()];
    }
    std::string_view key(int index) const { return {slot(index), lengths[static_cast<std::size_t>(index)]}; }
    bool same_key(int a, int b) const {
        const std::size_t n = lengths[static_cast<std::size_t>(a)];
        if (n != lengths[static_cast<std::size_t>(b)]) return false;
        const char* ka = slot(a);
        const char* kb = slot(b);
        for (std::size_t i = 0; i < n; ++i)
            if (ka[i] != kb[i]) return false;
        return true;
    }
    std::uint64_t packed(int index) const {
        const bool level2 = image.header.base == 2 && index >= big5_level1_count;
        const std::size_t slot_number = static_cast<std::size_t>(level2 ? index - big5_level1_count : index);
        return packed_key_at(level2 ? image.table2 : image.table1, slot_number * width(),
                             lengths[static_cast<std::size_t>(index)]);
    }
};

// The characters that have a key, in key order and, for one key, in code
// order.
std::vector<std::uint16_t> keyed_in_order(CharKeys& keys) {
    const std::size_t width = keys.width();
    std::vector<std::uint16_t> order;
    if (width <= 6) {
        // Radix sort over the key bytes from the last; stable, from index
        // order, so equal keys keep their code order.
        std::vector<std::uint64_t> packed = std::move(keys.sortable), spare;
        spare.resize(packed.size());
        for (std::size_t byte = width; byte-- > 0;) {
            const int shift = static_cast<int>(8 * (7 - byte));
            std::size_t count[257] = {};
            for (const std::uint64_t entry : packed) ++count[(entry >> shift & 0xFF) + 1];
            if (count[1 + (packed.empty() ? 0 : packed[0] >> shift & 0xFF)] == packed.size()) continue;
            for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
            for (const std::uint64_t entry : packed) spare[count[entry >> shift & 0xFF]++] = entry;
            packed.swap(spare);
        }
        spare = {};
        order.reserve(packed.size());
        for (const std::uint64_t entry : packed) order.push_back(static_cast<std::uint16_t>(entry & 0xFFFF));
        return order;
    }
    if (width <= 8) {
        // Wider keys that still fit a number: the key and the index as pairs.
        std::vector<std::pair<std::uint64_t, int>> packed;
        packed.reserve(keys.lengths.size());
        for (int i = 0; i < keys.count(); ++i)
            if (keys.lengths[static_cast<std::size_t>(i)] != 0) packed.emplace_back(keys.packed(i), i);
        std::sort(packed.begin(), packed.end());
        order.reserve(packed.size());
        for (const auto& entry : packed) order.push_back(static_cast<std::uint16_t>(entry.second));
        return order;
    }
    for (int i = 0; i < keys.count(); ++i)
        if (!keys.key(i).empty()) order.push_back(static_cast<std::uint16_t>(i));
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const std::string_view ka = keys.key(a), kb = keys.key(b);
        const int c = std::memcmp(ka.data(), kb.data(), std::min(ka.size(), kb.size()));
        return c != 0 ? c < 0 : ka.size() < kb.size();
    });
    return order;
}

bool writable_key(std::string_view key) {
    for (char c : key)
        if (static_cast<std::uint8_t>(c) >= 0x80) return false;
    return true;
}

const char* preview_record(const DictionaryImage& image, std::size_t r) {
    return &image.dic_pre[r * (image.header.max_key_len + 2)];
}

std::size_t preview_count(const DicHeader& h) {
    const std::size_t record = h.max_key_len + 2u;
    return (h.preview_len + record - 1) / record;
}

}  // namespace

namespace {

// What the table will hold, counted before anything is written.
struct TableSummary {
    int keyed_characters = 0;
    int preview_records = 0;
};

TableSummary count_lines(const CharKeys& keys, bool hk_layout) {
    const DictionaryImage& image = keys.image;
    const DicHeader& h = image.header;
    const tabulon::CompileMode mode = compile_mode(h, hk_layout);
    TableSummary summary;
    for (std::size_t r = 0; r < preview_count(h); ++r) {
        const char* rec = preview_record(image, r);
        const auto lead = static_cast<std::uint8_t>(rec[h.max_key_len]);
        const auto trail = static_cast<std::uint8_t>(rec[h.max_key_len + 1]);
        if (writable_key(key_text(rec, h.max_key_len)) && tabulon::acceptable_pair(mode, lead, trail)) {
            ++summary.preview_records;
        }
    }
    summary.keyed_characters = keys.writable;
    return summary;
}

}  // namespace

void write_table(const DictionaryImage& image, bool hk_layout, TextWriter& out, int err_fd) {
    const DicHeader& h = image.header;
    const std::size_t width = h.max_key_len;
    const tabulon::CompileMode mode = compile_mode(h, hk_layout);
    CharKeys keys(image);
    const TableSummary summary = count_lines(keys, hk_layout);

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

    // One table line at a time. An escaped key holds no control byte and a
    // character code no 0x0A, so a line needs the stream rule only at its
    // end, which is written as stored.
    std::string line;
    if (h.preview_len > 0) {
        write_text(out, "BEGINPREVIEW\n");
        for (std::size_t r = 0; r < preview_count(h); ++r) {
            const char* rec = preview_record(image, r);
            const auto lead = static_cast<std::uint8_t>(rec[width]);
            const auto trail = static_cast<std::uint8_t>(rec[width + 1]);
            line.clear();
            if (!append_escaped_key(line, key_text(rec, width), Section::preview)) {
                write_message(err_fd, "Warning: the key of preview record " + std::to_string(r) + " (character " +
                                          hex_code(lead, trail) + ") holds a byte of 0x80 or above; left out\n");
                continue;
            }
            if (!tabulon::acceptable_pair(mode, lead, trail)) {
                write_message(err_fd, "Warning: preview record " + std::to_string(r) + " holds the code " +
                                          hex_code(lead, trail) + ", which a table cannot give; left out\n");
                continue;
            }
            const char tail[5] = {' ', static_cast<char>(lead), static_cast<char>(trail), '\r', '\n'};
            line.append(tail, 5);
            write_raw(out, line.data(), line.size());
        }
    }

    write_text(out, "BEGINDICTIONARY\n");
    const std::vector<std::uint16_t> order = keyed_in_order(keys);
    for (std::size_t i = 0; i < order.size();) {
        const std::string_view key = keys.key(order[i]);
        std::size_t j = i + 1;
        while (j < order.size() && keys.same_key(order[j], order[i])) ++j;
        line.clear();
        if (!append_escaped_key(line, key, Section::dictionary)) {
            for (std::size_t k = i; k < j; ++k) {
                const BytePair b = char_bytes(h, hk_layout, order[k]);
                write_message(err_fd, "Warning: the key of character " + hex_code(b.lead, b.trail) +
                                          " holds a byte of 0x80 or above; left out\n");
            }
        } else {
            // The line formed in place in the output: key, space, characters.
            const std::size_t size = line.size() + 1 + 2 * (j - i) + 2;
            char* p = raw_space(out, size);
            if (p == nullptr) {
                line.resize(size);
                p = line.data();
            }
            char* const start = p;
            std::memcpy(p, line.data(), line.size());
            p += line.size();
            *p++ = ' ';
            for (std::size_t k = i; k < j; ++k) {
                const BytePair b = char_bytes(h, hk_layout, order[k]);
                *p++ = static_cast<char>(b.lead);
                *p++ = static_cast<char>(b.trail);
            }
            *p++ = '\r';
            *p = '\n';
            if (start == line.data()) write_raw(out, line.data(), size);
        }
        i = j;
    }
}

}  // namespace glyphora::untabulon
