// SPDX-License-Identifier: GPL-3.0-or-later
#include "lexitor/prefix_table.h"

#include <bit>

namespace glyphora::lexitor {

PrefixTable::PrefixTable(const KeyIndex& index) {
    const std::vector<std::uint64_t>& packed = index.packed;
    // Each prefix length's runs are contiguous in key order: a run begins
    // where an entry's prefix of that length differs from the last one's.
    // A prefix of a key shorter than the length is the key itself, which
    // the shorter length holds already.
    std::vector<Slot> runs;
    for (int length = 1; length <= 8; ++length) {
        const std::uint64_t keep = length == 8 ? ~std::uint64_t{0} : ~(~std::uint64_t{0} >> (8 * length));
        const std::uint64_t last_byte = std::uint64_t{0xFF} << (8 * (8 - length));
        for (std::size_t e = 0; e < packed.size();) {
            const std::uint64_t prefix = packed[e] & keep;
            std::size_t end = e + 1;
            while (end < packed.size() && (packed[end] & keep) == prefix) ++end;
            if ((prefix & last_byte) != 0) {
                runs.push_back({prefix, static_cast<std::uint32_t>(index.keyed_begin + e),
                                static_cast<std::uint32_t>(index.keyed_begin + end)});
            }
            e = end;
        }
    }
    // Half full at most, so that a probe ends in a step or two.
    const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, runs.size() * 2));
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    shift_ = 64 - std::countr_zero(capacity);
    for (const Slot& r : runs) {
        std::size_t at = hash(r.key);
        while (slots_[at].key != 0) at = (at + 1) & mask_;
        slots_[at] = r;
    }
}

}  // namespace glyphora::lexitor
