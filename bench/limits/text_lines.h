// SPDX-License-Identifier: GPL-3.0-or-later
// What the text limits (quwei_limit, pairs_limit) share: standard input
// read a large block at a time as lexitor reads text (0x0D bytes passed
// over, the text ended at a 0x1A), cut into lines without their 0x0A, and
// the output written a large block at a time.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace limits {

// The output so far, written a large block at a time.
struct Out {
    std::vector<char> buf = std::vector<char>(1 << 20);
    std::size_t len = 0;
    void flush() {
        for (std::size_t w = 0; w < len;) {
            const ssize_t put = ::write(1, buf.data() + w, len - w);
            if (put <= 0) return;
            w += static_cast<std::size_t>(put);
        }
        len = 0;
    }
};

// Calls line(begin, end) for each line of standard input, its 0x0A left
// out; a line begun in one block and ended in another is joined first.
template <class Line>
void for_each_line(Line line) {
    std::vector<char> block(1 << 20);
    std::vector<char> carried;  // a line begun in the block before
    const auto carried_line = [&] {
        const auto* c = reinterpret_cast<const std::uint8_t*>(carried.data());
        line(c, c + carried.size());
        carried.clear();
    };
    for (ssize_t got; (got = ::read(0, block.data(), block.size())) > 0;) {
        auto n = static_cast<std::size_t>(got);
        bool ended = false;
        if (const void* sub = std::memchr(block.data(), 0x1A, n)) {
            n = static_cast<std::size_t>(static_cast<const char*>(sub) - block.data());
            ended = true;
        }
        if (std::memchr(block.data(), 0x0D, n) != nullptr)
            n = static_cast<std::size_t>(std::remove(block.data(), block.data() + n, '\x0D') - block.data());
        const auto* p = reinterpret_cast<const std::uint8_t*>(block.data());
        const auto* const end = p + n;
        while (p < end) {
            const auto* nl = static_cast<const std::uint8_t*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (nl == nullptr) {
                carried.insert(carried.end(), p, end);
                break;
            }
            if (!carried.empty()) {
                carried.insert(carried.end(), p, nl);
                carried_line();
            } else {
                line(p, nl);
            }
            p = nl + 1;
        }
        if (ended) break;
    }
    if (!carried.empty()) carried_line();
}

}  // namespace limits
