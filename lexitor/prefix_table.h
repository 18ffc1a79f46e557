// SPDX-License-Identifier: GPL-3.0-or-later
// The run of keys that begin with a prefix, found in a constant number of
// steps: a hash table of every prefix of up to 8 bytes of every key of a
// key index, each with its run. The key loops ask it once a key; the
// search of packed_prefix_range is the plain reference it is held to.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "lexitor/key_index.h"

namespace glyphora::lexitor {

// The packed_key of a token of 1 to 8 bytes, from loads of its own bytes
// (two overlapping ones from 4 bytes up) instead of a loop over 8.
inline std::uint64_t packed_token(const char* p, std::size_t n) {
    const auto load32 = [](const char* q) {
        std::uint32_t v;
        std::memcpy(&v, q, 4);
        if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
        return static_cast<std::uint64_t>(v);
    };
    if (n >= 4) return load32(p) << 32 | load32(p + n - 4) << (8 * (8 - n));
    std::uint64_t v = static_cast<std::uint64_t>(static_cast<std::uint8_t>(p[0])) << 56;
    if (n >= 2) v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(p[1])) << 48;
    if (n == 3) v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(p[2])) << 40;
    return v;
}

class PrefixTable {
public:
    PrefixTable() = default;
    explicit PrefixTable(const KeyIndex& index);
    bool built() const { return !slots_.empty(); }

    // The run of a prefix of 1 to 8 bytes (no NUL), as packed_prefix_range
    // gives it; an empty run for a prefix that no key begins with.
    // Invariant: the table holds every prefix of every keyed entry's first
    // 8 bytes with its run, and nothing else (held to packed_prefix_range
    // in debug builds and by the tests).
    IndexRange run(std::string_view prefix) const {
        const std::uint64_t key = packed_token(prefix.data(), prefix.size());
        for (std::size_t at = hash(key);; at = (at + 1) & mask_) {
            const Slot& s = slots_[at];
            if (s.key == key) return {s.begin, s.end};
            if (s.key == 0) return {};
        }
    }

private:
    struct Slot {
        std::uint64_t key = 0;  // a packed prefix; 0 for an empty slot
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };
    std::size_t hash(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> shift_) & mask_;
    }
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    int shift_ = 0;
};

}  // namespace glyphora::lexitor
