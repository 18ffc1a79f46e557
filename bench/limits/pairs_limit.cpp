// SPDX-License-Identifier: GPL-3.0-or-later
// The limit for lexitor's text loops on text of two-byte codes in any set
// (-ig, -ib, -ik, -is with a dictionary or another code as output): the
// same bytes, as fast as plain C++ makes them. Every pair of bytes has its
// entry ready in a table of 16-byte records (up to 15 bytes, then the
// length), made with lexitor by limits/ready_pairs.py, and a tight loop
// copies the entries of each line, the line written once it holds 67 bytes
// or more. Input as lexitor reads it: 0x0D bytes are passed over and 0x1A
// ends the text; a NUL ends its line. Honest only on text whose lines end
// in LF and hold no lead byte before their LF: checked against lexitor's
// output with cmp by bench/limits.sh. With "hz", the text is HZ text: the
// pairs inside "~{" and "~}" on each line, as lexitor -h reads them.
// Usage: pairs_limit ENTRIES [hz] < text
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "bench/limits/text_lines.h"

namespace {

constexpr std::size_t line_limit = 67;

struct Entry {
    char bytes[15];
    std::uint8_t length;
};

// The entries of one line, a line written at each 67 bytes.
template <bool hz>
void line_entries(const Entry* entries, const std::uint8_t* p, const std::uint8_t* end, limits::Out& out) {
    // Room for the line's entries (at most 15 bytes a pair, 8 a byte), their
    // line ends, and the 16th byte of the last entry copied.
    const std::size_t room = static_cast<std::size_t>(end - p) * 9 + 32;
    if (out.len + room > out.buf.size()) {
        out.flush();
        if (room > out.buf.size()) out.buf.resize(room);
    }
    char* o = out.buf.data() + out.len;
    std::size_t on_line = 0;
    [[maybe_unused]] bool inside = false;  // HZ: within a frame
    while (p < end) {
        const std::uint8_t b = *p;
        if constexpr (hz) {
            if (b == 0) break;
            if (!inside) {
                if (b == '~' && p + 1 < end && p[1] == '{') {
                    inside = true;
                    p += 2;
                } else {
                    ++p;
                }
                continue;
            }
            if (p + 1 >= end) break;
            if (b == '~' && p[1] == '}') {
                inside = false;
                p += 2;
                continue;
            }
        } else {
            if (b < 0x80) {
                if (b == 0) break;
                ++p;
                continue;
            }
            if (p + 1 >= end) break;  // pairs with the line end: no character
        }
        // Without a branch on whether the pair is a character: its 16 bytes
        // are copied, and the output moves on by its length.
        const Entry& e = entries[static_cast<std::size_t>(b << 8 | p[1])];
        p += 2;
        std::memcpy(o, &e, 16);
        o += e.length;
        on_line += e.length;
        if (on_line >= line_limit) {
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

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) return 2;
    const auto line_entries_of =
        argc == 3 && std::strcmp(argv[2], "hz") == 0 ? line_entries<true> : line_entries<false>;
    std::vector<Entry> entries(65536);
    const int fd = ::open(argv[1], O_RDONLY);
    if (fd < 0) return 2;
    const ssize_t got = ::read(fd, entries.data(), entries.size() * sizeof(Entry));
    ::close(fd);
    if (got != static_cast<ssize_t>(entries.size() * sizeof(Entry))) return 2;
    limits::Out out;
    limits::for_each_line(
        [&](const std::uint8_t* p, const std::uint8_t* end) { line_entries_of(entries.data(), p, end, out); });
    out.flush();
    return 0;
}
