#include "table_writer.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <type_traits>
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

// The slots of a dictionary read with its levels joined: one row of
// characters by index.
struct Slots {
    char* table;
    std::size_t width;
    std::uint32_t count;  // all characters

    explicit Slots(DictionaryImage& image)
        : table(image.table1.data()),
          width(image.header.max_key_len),
          count(image.header.base == 2 ? big5_slot_count : gb_slot_count) {}

    // The slot of a character; W is the width where the caller knows it
    // at compile time, 0 where it does not.
    template <std::size_t W = 0>
    char* slot(std::uint32_t index) const {
        return table + index * (W != 0 ? W : width);
    }
};

// Calls f with the width as a compile-time constant, for widths 1 to 8,
// so that the loops over keys are unrolled for it.
template <typename F>
void with_width(std::size_t width, F&& f) {
    switch (width) {
        case 1: f(std::integral_constant<std::size_t, 1>{}); break;
        case 2: f(std::integral_constant<std::size_t, 2>{}); break;
        case 3: f(std::integral_constant<std::size_t, 3>{}); break;
        case 4: f(std::integral_constant<std::size_t, 4>{}); break;
        case 5: f(std::integral_constant<std::size_t, 5>{}); break;
        case 6: f(std::integral_constant<std::size_t, 6>{}); break;
        case 7: f(std::integral_constant<std::size_t, 7>{}); break;
        default: f(std::integral_constant<std::size_t, 8>{}); break;
    }
}

// The bytes of a slot of width up to 8 as one number, the first byte
// lowest, the bytes beyond the width zero. The tables have 8 bytes of
// padding, so one load reads them.
std::uint64_t slot_bytes(const char* slot, std::size_t width) {
    std::uint64_t bytes;
    std::memcpy(&bytes, slot, 8);
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
    return width < 8 ? bytes & ((std::uint64_t{1} << (8 * width)) - 1) : bytes;
}

// Length of a key held as slot_bytes gives it, with nothing behind its NUL.
std::size_t key_length(std::uint64_t key) { return key == 0 ? 0 : 8 - static_cast<std::size_t>(__builtin_clzll(key)) / 8; }

// How often each value occurs at each key byte, counted while the keys
// are gathered, so that each pass of the sort reads the keys once.
struct ByteCounts {
    std::uint32_t at[8][256];
};

// The keyed characters, in key order and, for one key, in code order.
struct KeyedChars {
    std::unique_ptr<std::uint16_t[]> order;  // character indices
    std::size_t size = 0;
    int writable = 0;  // keys without a byte of 0x80 or above
    const std::uint16_t* begin() const { return order.get(); }
    const std::uint16_t* end() const { return order.get() + size; }
};

// Keys of up to 8 bytes. One pass over the slots finds each key's length
// and clears the bytes behind its NUL (they are not the key's and a table
// cannot keep them), so that every key byte can then be read in its slot,
// a cleared byte reading as the end of the key. Then a stable radix sort
// over the key bytes from the last, of the indices alone: the slots stay
// where they are and the sort moves two bytes a character.
template <std::size_t width>
void sort_narrow_keys(const Slots& slots, KeyedChars& keys) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t high_bits = 0x8080808080808080ULL;
    keys.order.reset(new std::uint16_t[slots.count]);
    ByteCounts counts{};
    std::uint16_t* to = keys.order.get();
    char* slot = slots.table;
    for (std::uint32_t i = 0; i < slots.count; ++i, slot += width) {
        if (*slot == '\0') continue;  // no key: most slots of most dictionaries
        std::uint64_t key = slot_bytes(slot, width);
        // The lowest zero byte is found exactly: a borrow only marks bytes
        // above a zero byte.
        const std::uint64_t zeros = (key - ones) & ~key & high_bits;
        if (zeros != 0) {
            const std::size_t len = static_cast<std::size_t>(__builtin_ctzll(zeros)) / 8;
            const std::uint64_t text = key & ((std::uint64_t{1} << (8 * len)) - 1);
            if (text != key) {
                std::memset(slot + len, 0, width - len);
                key = text;
            }
        }
        keys.writable += (key & high_bits) == 0 ? 1 : 0;
        std::uint64_t bytes = key;
#pragma GCC unroll 8
        for (std::size_t b = 0; b < width; ++b, bytes >>= 8) ++counts.at[b][bytes & 0xFF];
        *to++ = static_cast<std::uint16_t>(i);
    }
    keys.size = static_cast<std::size_t>(to - keys.order.get());

    std::unique_ptr<std::uint16_t[]> spare;
    for (std::size_t b = width; b-- > 0;) {
        std::uint32_t* const count = counts.at[b];
        if (keys.size == 0 || count[static_cast<std::uint8_t>(slots.slot<width>(keys.order[0])[b])] == keys.size) continue;
        std::uint32_t next = 0;
        for (int v = 0; v < 256; ++v) {
            const std::uint32_t n = count[v];
            count[v] = next;
            next += n;
        }
        if (!spare) spare.reset(new std::uint16_t[keys.size]);
        std::uint16_t* const sorted = spare.get();
        const char* const column = slots.table + b;
        for (const std::uint16_t index : keys) sorted[count[static_cast<std::uint8_t>(column[index * width])]++] = index;
        keys.order.swap(spare);
    }
}

bool writable_key(std::string_view key) {
    for (char c : key)
        if (static_cast<std::uint8_t>(c) >= 0x80) return false;
    return true;
}

// Wider keys, compared as texts.
void sort_wide_keys(const Slots& slots, KeyedChars& keys) {
    std::vector<std::pair<std::string_view, std::uint16_t>> texts;
    for (std::uint32_t i = 0; i < slots.count; ++i) {
        const char* slot = slots.slot(i);
        const std::string_view text(slot, key_text_length(slot, slots.width));
        if (text.empty()) continue;
        keys.writable += writable_key(text) ? 1 : 0;
        texts.emplace_back(text, static_cast<std::uint16_t>(i));
    }
    std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    keys.order.reset(new std::uint16_t[texts.size()]);
    keys.size = texts.size();
    for (std::size_t i = 0; i < texts.size(); ++i) keys.order[i] = texts[i].second;
}

KeyedChars keyed_in_order(const Slots& slots) {
    KeyedChars keys;
    if (slots.width <= 8) {
        with_width(slots.width, [&](auto width) { sort_narrow_keys<width>(slots, keys); });
    } else {
        sort_wide_keys(slots, keys);
    }
    return keys;
}

// True when a key of up to 8 bytes (as slot_bytes gives it, zeros behind
// its NUL) is written as it stands: every byte printable ASCII other than
// a backslash, the first neither '#' nor '*'.
bool plain_key(std::uint64_t key) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t high = 0x8080808080808080ULL;
    const unsigned first = static_cast<unsigned>(key & 0xFF);
    if ((key & high) != 0 || first == '#' || first == '*') return false;
    // Every byte is now below 0x80, so these sums carry out of none. The
    // key's own bytes are the ones that are not zero.
    const std::uint64_t in_key = (key + 0x7F * ones) & high;
    if ((~(key + 0x5F * ones) & in_key) != 0) return false;  // 0x01..0x20
    if (((key + ones) & high) != 0) return false;              // 0x7F
    const std::uint64_t backslash = key ^ (0x5C * ones);        // a backslash becomes zero
    return ((backslash - ones) & ~backslash & high) == 0;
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

TableSummary count_lines(const DictionaryImage& image, const KeyedChars& keys, bool hk_layout) {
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

// Writes the dictionary section's lines, one per distinct key. An escaped
// key holds no control byte and a character code no 0x0A, so a line needs
// the stream rule only at its end, which is written as stored.
struct LineWriter {
    const DicHeader& header;
    bool hk_layout;
    TextWriter& out;
    int err_fd;
    std::string line;       // an escaped key
    std::string long_line;  // a line too long for the output buffer

    void warn_unwritable(std::uint16_t index) const {
        const BytePair b = char_bytes(header, hk_layout, index);
        write_message(err_fd, "Warning: the key of character " + hex_code(b.lead, b.trail) +
                                  " holds a byte of 0x80 or above; left out\n");
    }

    // One line: the key (len bytes at key, written as they stand when
    // plain, in which case 8 bytes can be read there; else escaped), a
    // space, the characters [first, last). Inline in the loops over keys:
    // it runs once a line.
    [[gnu::always_inline]] void write(const char* key, std::size_t len, bool plain, const std::uint16_t* first,
                                      const std::uint16_t* last) {
        if (!plain) {
            line.clear();
            if (!append_escaped_key(line, {key, len}, Section::dictionary)) {
                for (const std::uint16_t* c = first; c != last; ++c) warn_unwritable(*c);
                return;
            }
            key = line.data();
            len = line.size();
        }
        const std::size_t size = len + 1 + 2 * static_cast<std::size_t>(last - first) + 2;
        char* p = raw_space(out, size);
        if (p == nullptr) {
            long_line.resize(size);
            p = long_line.data();
        }
        char* const start = p;
        if (plain && size >= 8) {
            std::memcpy(p, key, 8);  // what lies past len is written over below
        } else {
            std::memcpy(p, key, len);
        }
        p += len;
        *p++ = ' ';
        // One loop for each numbering, with no choice made per character.
        const auto put = [&](auto code_of) {
            for (const std::uint16_t* c = first; c != last; ++c) {
                const BytePair b = code_of(static_cast<CharIndex>(*c));
                *p++ = static_cast<char>(b.lead);
                *p++ = static_cast<char>(b.trail);
            }
        };
        if (header.base != 2) {
            put([](CharIndex c) { return gb_bytes(c); });
        } else if (hk_layout) {
            put([](CharIndex c) { return big5_bytes(c, Big5Layout::hk); });
        } else {
            put([](CharIndex c) { return big5_bytes(c, Big5Layout::eten); });
        }
        *p++ = '\r';
        *p = '\n';
        if (start == long_line.data()) write_raw(out, long_line.data(), size);
    }

    // A line for each run of one key; the keys as sort_narrow_keys left
    // them in their slots.
    template <std::size_t width>
    void write_narrow(const Slots& slots, const KeyedChars& keys) {
        const std::uint16_t* const end = keys.end();
        const std::uint16_t* first = keys.begin();
        // The key that ends a run begins the next one: each slot is read once.
        std::uint64_t key = first != end ? slot_bytes(slots.slot<width>(*first), width) : 0;
        while (first != end) {
            const std::uint16_t* last = first + 1;
            std::uint64_t next = 0;
            while (last != end && (next = slot_bytes(slots.slot<width>(*last), width)) == key) ++last;
            const std::size_t len = key_length(key);
            write(slots.slot<width>(*first), len, plain_key(key), first, last);
            first = last;
            key = next;
        }
    }

    void write_wide(const Slots& slots, const KeyedChars& keys) {
        const auto text_of = [&](std::uint16_t index) {
            const char* slot = slots.slot(index);
            return std::string_view(slot, key_text_length(slot, slots.width));
        };
        const std::uint16_t* const end = keys.end();
        for (const std::uint16_t* first = keys.begin(); first != end;) {
            const std::string_view text = text_of(*first);
            const std::uint16_t* last = first + 1;
            while (last != end && text_of(*last) == text) ++last;
            write(text.data(), text.size(), false, first, last);
            first = last;
        }
    }
};

}  // namespace

void write_table(DictionaryImage& image, bool hk_layout, TextWriter& out, int err_fd) {
    const DicHeader& h = image.header;
    const std::size_t width = h.max_key_len;
    const tabulon::CompileMode mode = compile_mode(h, hk_layout);
    const Slots slots(image);
    const KeyedChars keys = keyed_in_order(slots);
    const TableSummary summary = count_lines(image, keys, hk_layout);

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

    // The preview records in record order, written as the dictionary lines
    // are (see LineWriter).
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
    LineWriter lines{h, hk_layout, out, err_fd, std::move(line), {}};
    if (width <= 8) {
        with_width(width, [&](auto w) { lines.write_narrow<w>(slots, keys); });
    } else {
        lines.write_wide(slots, keys);
    }
}

}  // namespace glyphora::untabulon
