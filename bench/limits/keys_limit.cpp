// SPDX-License-Identifier: GPL-3.0-or-later
// The limit for lexitor's key streams (a dictionary's keys in, -og): the
// same bytes, with the lookups done before the run. Each key of the stream
// has its entries ready (the key and its first character, then each other
// character, each with its space), read from a file that bench/limits.sh
// makes with lexitor (limits/ready_keys.py). The loop finds each key of the
// stream by a hash of its bytes, taken as one word, and copies its entries
// with memcpy up to each point where a line reaches 67 bytes. Keys are cut
// out eight bytes at a time (a mask of the separators among them), and the
// entries are copied as moves of one fixed size, which the padding behind
// the table's bytes and the output's room allow.
// Honest only on streams of keys of at most 8 bytes parted by single
// spaces and line ends, as bench/limits.sh makes them: checked against
// lexitor's output with cmp.
// Usage: keys_limit ENTRIES < keys
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t line_limit = 67;
constexpr std::size_t char_entry = 3;  // a GB character and its space

// The whole file, into a buffer sized once when the file's size is known.
std::string read_all(int fd) {
    std::string s;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) s.reserve(static_cast<std::size_t>(st.st_size) + 64);
    std::vector<char> block(1 << 20);
    for (ssize_t got; (got = ::read(fd, block.data(), block.size())) > 0;)
        s.append(block.data(), static_cast<std::size_t>(got));
    return s;
}

// A move of the most bytes a piece of a line takes (a key and its first
// entry, or the entries that fill a line: 66 + 3), of one size.
constexpr std::size_t fixed_move = 80;

// The places of the bytes equal to a separator (space or line end) among
// eight, as the top bit of each byte.
std::uint64_t separators(std::uint64_t w) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    const auto zero_bytes = [&](std::uint64_t x) { return (x - ones) & ~x & highs; };
    return zero_bytes(w ^ (ones * ' ')) | zero_bytes(w ^ (ones * '\n'));
}

// A key of up to 8 bytes as one word, its length in the top bits: one load
// of 8 bytes (the buffers have 8 bytes of room after their text), masked.
std::uint64_t word_of(const char* p, std::size_t n) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    const std::uint64_t kept = n >= 8 ? ~0ULL : (1ULL << (8 * n)) - 1;
    return (w & kept) ^ static_cast<std::uint64_t>(n) << 59;
}

struct Ready {
    std::uint64_t word = 0;
    std::uint32_t at = 0;      // its entries in the table's bytes
    std::uint32_t first = 0;   // the length of the first entry (the key, a character, a space)
    std::uint32_t others = 0;  // the count of the entries after it
};

struct Table {
    std::string bytes;
    std::vector<Ready> slots;  // word 0: empty
    std::uint64_t mask = 0;
    int shift = 0;

    std::size_t slot_of(std::uint64_t w) const {
        return static_cast<std::size_t>((w * 0x9E3779B97F4A7C15ULL) >> shift);
    }
    const Ready* find(std::uint64_t w) const {
        for (std::size_t s = slot_of(w); slots[s].word != 0; s = (s + 1) & mask)
            if (slots[s].word == w) return &slots[s];
        return nullptr;
    }
};

Table load(const std::string& text) {
    Table t;
    std::vector<Ready> ready;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t nl = text.find('\n', at);
        const std::string_view line(text.data() + at, (nl == std::string::npos ? text.size() : nl) - at);
        at = nl == std::string::npos ? text.size() : nl + 1;
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos || tab > 8) continue;
        const std::string_view entries = line.substr(tab + 1);
        const auto first = static_cast<std::uint32_t>(tab + char_entry);
        ready.push_back({word_of(line.data(), tab), static_cast<std::uint32_t>(t.bytes.size()), first,
                         static_cast<std::uint32_t>((entries.size() - first) / char_entry)});
        t.bytes.append(entries);
    }
    std::size_t n = 16;
    t.shift = 60;
    while (n < 2 * ready.size()) n *= 2, --t.shift;
    t.slots.assign(n, Ready{});
    t.mask = n - 1;
    for (const Ready& r : ready) {
        std::size_t s = t.slot_of(r.word);
        while (t.slots[s].word != 0) s = (s + 1) & t.mask;
        t.slots[s] = r;
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const int fd = ::open(argv[1], O_RDONLY);
    if (fd < 0) return 2;
    std::string ready = read_all(fd);
    ::close(fd);
    ready.append(8, '\0');
    Table table = load(ready);
    table.bytes.append(fixed_move, '\0');
    std::string in = read_all(0);
    const std::size_t in_size = in.size();
    in.append(8, '\0');
    std::vector<char> out(1 << 20);
    std::size_t len = 0;
    const auto flush = [&] {
        for (std::size_t w = 0; w < len;) {
            const ssize_t put = ::write(1, out.data() + w, len - w);
            if (put <= 0) return;
            w += static_cast<std::size_t>(put);
        }
        len = 0;
    };
    std::size_t line_len = 0;
    // n is at most fixed_move; the room of a whole move is kept.
    const auto put = [&](const char* p, std::size_t n) {
        if (len + fixed_move + 2 > out.size()) flush();
        std::memcpy(out.data() + len, p, fixed_move);
        len += n;
    };
    const auto line_end = [&] {
        if (len + 2 > out.size()) flush();
        out[len] = '\r';
        out[len + 1] = '\n';
        len += 2;
        line_len = 0;
    };
    const auto key = [&](const char* p, std::size_t n) {
        if (n == 0 || n > 8) return;
        const Ready* r = table.find(word_of(p, n));
        if (r == nullptr) return;
        const char* e = table.bytes.data() + r->at;
        put(e, r->first);
        e += r->first;
        line_len += r->first;
        if (line_len >= line_limit) line_end();
        // The entries after the first, as many at once as fit the line.
        for (std::uint32_t left = r->others; left > 0;) {
            const std::size_t fit = (line_limit - line_len + char_entry - 1) / char_entry;
            const std::size_t take = fit < left ? fit : left;
            put(e, take * char_entry);
            e += take * char_entry;
            line_len += take * char_entry;
            left -= static_cast<std::uint32_t>(take);
            if (line_len >= line_limit) line_end();
        }
    };
    const char* p = in.data();
    const char* const end = p + in_size;
    while (p < end) {
        // The key's end: the first separator of the next eight bytes (a
        // key of the stream is at most 8 bytes, so its separator is among
        // them or the ninth).
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        const std::uint64_t seps = separators(w);
        std::size_t n = seps != 0 ? static_cast<std::size_t>(__builtin_ctzll(seps)) / 8 : 8;
        if (p + n >= end) break;  // no separator: as lexitor, the key is lost
        key(p, n);
        if (p[n] == '\n' && line_len > 0) line_end();
        p += n + 1;
    }
    // A last line without its line end loses its last key, and ends too.
    if (line_len > 0) line_end();
    flush();
    return 0;
}
