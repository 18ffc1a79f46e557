// SPDX-License-Identifier: GPL-3.0-or-later
// The limit for lexitor -ig -oq: the same bytes, as fast as plain C++ makes
// them. Every pair of bytes has its entry ready in a table (the GB code,
// its four QuWei digits and a space, or none), and a tight loop copies the
// entries of each line, ten to an output line. Input as lexitor reads it:
// 0x0D bytes are passed over and 0x1A ends the text; a NUL ends its line.
// Honest only on text whose lines end in LF: checked against lexitor's
// output with cmp by bench/limits.sh.

#include <array>
#include <cstdint>
#include <cstring>

#include "bench/limits/text_lines.h"

namespace {

struct Entry {
    char bytes[7];
    bool valid;
};

std::array<Entry, 65536> make_entries() {
    std::array<Entry, 65536> table{};
    for (int lead = 0x80; lead < 0x100; ++lead) {
        for (int trail = 0; trail < 0x100; ++trail) {
            const int index = (lead - 0xB0) * 94 + (trail - 0xA1);
            Entry& e = table[static_cast<std::size_t>(lead << 8 | trail)];
            if (index < 0 || index >= 6768) continue;
            const int area = index / 94 + 16, position = index % 94 + 1;
            e = {{static_cast<char>(lead), static_cast<char>(trail), static_cast<char>('0' + area / 10),
                  static_cast<char>('0' + area % 10), static_cast<char>('0' + position / 10),
                  static_cast<char>('0' + position % 10), ' '},
                 true};
        }
    }
    return table;
}

// The entries of one line, ten to an output line.
void line_entries(const std::array<Entry, 65536>& entries, const std::uint8_t* p, const std::uint8_t* end,
                  limits::Out& out) {
    // Room for the line's entries and their line ends, and the eighth byte
    // of the last entry copied.
    const std::size_t room = static_cast<std::size_t>(end - p) * 4 + 24;
    if (out.len + room > out.buf.size()) {
        out.flush();
        if (room > out.buf.size()) out.buf.resize(room);
    }
    char* o = out.buf.data() + out.len;
    int on_line = 0;
    while (p < end) {
        const std::uint8_t b = *p;
        if (b < 0x80) {
            if (b == 0) break;
            ++p;
            continue;
        }
        if (p + 1 >= end) break;  // pairs with the line end: no character
        // Without a branch on whether the pair is a character: its 8 bytes
        // are copied, and the output moves on by 7 or by none.
        const Entry& e = entries[static_cast<std::size_t>(b << 8 | p[1])];
        p += 2;
        std::memcpy(o, &e, 8);
        o += e.valid ? 7 : 0;
        on_line += e.valid;
        if (on_line == 10) {
            *o++ = '\r';
            *o++ = '\n';
            on_line = 0;
        }
    }
    if (on_line > 0) {
        *o++ = '\r';
        *o++ = '\n';
    }
    out.len = static_cast<std::size_t>(o - out.buf.data());
}

}  // namespace

int main() {
    static const std::array<Entry, 65536> entries = make_entries();
    limits::Out out;
    limits::for_each_line([&](const std::uint8_t* p, const std::uint8_t* end) { line_entries(entries, p, end, out); });
    out.flush();
    return 0;
}
