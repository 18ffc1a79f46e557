#include "lookups.h"

#include <algorithm>
#include <cstring>

namespace glyphora::lexitor {

namespace {

// Compares the token with the start of a key text: 0 when the key begins
// with the token; otherwise the sign of the first difference, the end of a
// shorter key counting as a byte 0 (below any token byte).
int prefix_compare(std::string_view token, const char* key, std::size_t key_len) {
    const std::size_t n = std::min(token.size(), key_len);
    const int c = std::memcmp(token.data(), key, n);
    if (c != 0) return c;
    return token.size() > key_len ? 1 : 0;
}

// Appends the run of slots of one table whose key begins with the token.
void append_prefix_run(const Dictionary& dict, const std::vector<char>& table, const std::vector<std::uint16_t>& index,
                       int first_char, std::string_view token, CandidateList& list) {
    const std::size_t width = dict.max_key_len;
    auto compare_at = [&](std::uint16_t slot) {
        const char* key = &table[slot * width];
        return prefix_compare(token, key, slot_key_length(dict, key));
    };
    // The matching slots form one contiguous run of the index.
    const auto begin = std::partition_point(index.begin(), index.end(),
                                            [&](std::uint16_t slot) { return compare_at(slot) > 0; });
    for (auto it = begin; it != index.end() && list.count < lookup_cap && compare_at(*it) == 0; ++it) {
        list.entries[list.count++] = static_cast<CharIndex>(first_char + *it);
    }
}

bool wildkey_match(std::string_view token, const char* field, std::size_t width, std::uint8_t wildkey) {
    for (std::size_t i = 0; i < token.size(); ++i) {
        const auto t = static_cast<std::uint8_t>(token[i]);
        if (t == wildkey) continue;
        // Positions past the field count as NUL, which only the symbol matches.
        if (i >= width || static_cast<std::uint8_t>(field[i]) != t) return false;
    }
    return true;
}

void scan_table(const Dictionary& dict, const std::vector<char>& table, const std::vector<std::uint16_t>& index,
                int first_char, std::string_view token, CandidateList& list) {
    const std::size_t width = dict.max_key_len;
    for (std::uint16_t slot : index) {
        if (list.count >= wildkey_cap) return;
        if (wildkey_match(token, &table[slot * width], width, dict.wildkey)) {
            list.entries[list.count++] = static_cast<CharIndex>(first_char + slot);
        }
    }
}

}  // namespace

void lookup_key(const Dictionary& input, std::string_view token, CandidateList& list) {
    list.count = 0;
    append_prefix_run(input, input.table1, input.index1, 0, token, list);
    if (is_big5(input)) append_prefix_run(input, input.table2, input.index2, big5_level1_count, token, list);
    if (list.count == 0) list.entries[0] = -1;
}

void scan_wildkey(const Dictionary& input, std::uint8_t output_base, std::string_view token, CandidateList& list) {
    list.count = 0;
    scan_table(input, input.table1, input.index1, 0, token, list);
    if (list.count < wildkey_cap && output_base == 2) {
        scan_table(input, input.table2, input.index2, big5_level1_count, token, list);
    }
    if (list.count == 0) list.entries[0] = -1;
}

void scan_preview(const Dictionary& input, bool hk_layout, std::string_view token, CandidateList& list) {
    list.count = 0;
    const std::size_t width = input.max_key_len;
    const std::size_t record = width + 2;
    const int last = last_index(input);
    for (std::size_t offset = 0; offset < input.preview_len && list.count < preview_cap; offset += record) {
        const char* rec = &input.dic_pre[offset];
        if (!wildkey_match(token, rec, width, input.wildkey)) continue;
        const auto lead = static_cast<std::uint8_t>(rec[width]);
        const auto trail = static_cast<std::uint8_t>(rec[width + 1]);
        int index;
        if (is_big5(input)) {
            if (!hk_layout && eten_gap_code(lead, trail)) continue;
            index = big5_index(lead, trail, hk_layout ? Big5Layout::hk : Big5Layout::eten);
        } else {
            index = gb_index(lead, trail);
        }
        if (index < 0 || index > last) continue;
        list.entries[list.count++] = static_cast<CharIndex>(index);
    }
}

std::string_view key_of(const Dictionary& output, CharIndex index) {
    const std::size_t width = output.max_key_len;
    const char* slot = is_big5(output) && index >= big5_level1_count
                           ? &output.table2[(index - big5_level1_count) * width]
                           : &output.table1[index * width];
    return {slot, slot_key_length(output, slot)};
}

}  // namespace glyphora::lexitor
