// SPDX-License-Identifier: GPL-3.0-or-later
#include "lexitor/key_index.h"

#include <algorithm>
#include <cassert>

namespace glyphora::lexitor {

namespace {

// The first of the n sorted numbers for which before(number) is false,
// found without a branch on the comparison: on a stream of keys the
// comparisons go either way at random, and a mispredicted branch at every
// step cost more than the search itself. The compiler turns the choice into
// a conditional move.
template <class Before>
std::size_t partition_point_branchless(const std::uint64_t* numbers, std::size_t n, Before before) {
    if (n == 0) return 0;
    const std::uint64_t* base = numbers;
    while (n > 1) {
        const std::size_t half = n / 2;
        base = before(base[half]) ? base + half : base;
        n -= half;
    }
    return static_cast<std::size_t>(base - numbers) + (before(*base) ? 1 : 0);
}

}  // namespace

namespace {

// The packed numbers (unless the order came with them) and byte buckets
// of an index whose order is set.
template <class KeyOf>
void pack_index(KeyIndex& index, KeyOf key_of) {
    while (index.keyed_begin < index.chars.size() && key_of(index.chars[index.keyed_begin]).empty())
        ++index.keyed_begin;
    if (index.packed.empty()) {
        index.packed.reserve(index.chars.size() - index.keyed_begin);
        for (std::size_t e = index.keyed_begin; e < index.chars.size(); ++e)
            index.packed.push_back(packed_key(key_of(index.chars[e]).substr(0, 8)));
    }
    assert(index.packed.size() == index.chars.size() - index.keyed_begin);
    // The searches rely on this: the order is the order of the packed
    // numbers too.
    assert(std::is_sorted(index.packed.begin(), index.packed.end()));
    index.first_byte.resize(257);
    std::size_t e = 0;
    for (std::size_t b = 0; b < 256; ++b) {
        index.first_byte[b] = static_cast<std::uint32_t>(index.keyed_begin + e);
        while (e < index.packed.size() && index.packed[e] >> 56 == b) ++e;
    }
    index.first_byte[256] = static_cast<std::uint32_t>(index.keyed_begin + e);
}

}  // namespace

KeyIndex make_entry_index(const std::vector<std::string_view>& keys) {
    KeyIndex index;
    std::vector<std::pair<std::uint64_t, std::uint16_t>> order;
    for (std::size_t i = 0; i < keys.size(); ++i)
        order.emplace_back(packed_key(keys[i].substr(0, 8)), static_cast<std::uint16_t>(i));
    std::sort(order.begin(), order.end());
    for (const auto& entry : order) index.chars.push_back(entry.second);
    pack_index(index, [&](std::uint16_t i) { return keys[i]; });
    return index;
}

KeyIndex make_key_index(const DictionaryImage& image, CharLevel level) {
    KeyIndex index;
    index.chars = key_order(image, level, &index.packed);
    pack_index(index, [&](std::uint16_t c) { return slot_key(image, c); });
    return index;
}

IndexRange packed_prefix_range(const KeyIndex& index, std::string_view prefix) {
    assert(prefix.find('\0') == std::string_view::npos);
    if (prefix.empty()) return {index.keyed_begin, index.chars.size()};
    const std::size_t n = std::min<std::size_t>(prefix.size(), 8);
    // The keys that begin with the prefix are the numbers from the prefix's
    // own, zero-padded, to the same with every byte behind it 0xFF.
    const std::uint64_t low = packed_key(prefix.substr(0, n));
    const std::uint64_t high = n == 8 ? low : low | (~std::uint64_t{0} >> (8 * n));
    const std::size_t b = low >> 56;
    if (n == 1) return {index.first_byte[b], index.first_byte[b + 1]};
    // Positions in the packed numbers, which begin at the first keyed entry.
    const std::uint64_t* const packed = index.packed.data();
    const std::size_t bucket = index.first_byte[b] - index.keyed_begin;
    const std::size_t bucket_end = index.first_byte[b + 1] - index.keyed_begin;
    const std::size_t first = bucket + partition_point_branchless(packed + bucket, bucket_end - bucket,
                                                                  [=](std::uint64_t x) { return x < low; });
    // The end of the run, by steps that double from its start: most runs
    // are a key or a few, found in a step or two.
    std::size_t lo = first, hi = first, step = 1;
    while (hi < bucket_end && packed[hi] <= high) {
        lo = hi + 1;
        hi = std::min(bucket_end, hi + step);
        step *= 2;
    }
    const std::size_t last =
        lo + partition_point_branchless(packed + lo, hi - lo, [=](std::uint64_t x) { return x <= high; });
    assert(first == static_cast<std::size_t>(std::lower_bound(packed, packed + index.packed.size(), low) - packed));
    assert(last == static_cast<std::size_t>(std::upper_bound(packed, packed + index.packed.size(), high) - packed));
    return {index.keyed_begin + first, index.keyed_begin + last};
}

}  // namespace glyphora::lexitor
