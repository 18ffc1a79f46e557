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

// The run of index entries whose key text begins with the prefix: the
// first entry of the run and the end of the index.
std::vector<std::uint16_t>::const_iterator prefix_run_begin(const Dictionary& dict, const std::vector<char>& table,
                                                            const std::vector<std::uint16_t>& index,
                                                            std::string_view prefix) {
    const std::size_t width = dict.max_key_len;
    // The slots whose key begins with the prefix form one contiguous run.
    return std::partition_point(index.begin(), index.end(), [&](std::uint16_t slot) {
        const char* key = &table[slot * width];
        return prefix_compare(prefix, key, slot_key_length(dict, key)) > 0;
    });
}

bool begins_with(const Dictionary& dict, const std::vector<char>& table, std::uint16_t slot, std::string_view prefix) {
    const char* key = &table[slot * dict.max_key_len];
    return prefix_compare(prefix, key, slot_key_length(dict, key)) == 0;
}

// Appends the run of slots of one table whose key begins with the token.
void append_prefix_run(const Dictionary& dict, const std::vector<char>& table, const std::vector<std::uint16_t>& index,
                       int first_char, std::string_view token, CandidateList& list) {
    for (auto it = prefix_run_begin(dict, table, index, token);
         it != index.end() && list.count < lookup_cap && begins_with(dict, table, *it, token); ++it) {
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

// The same walk over only the part of the index that can match: a matching
// field holds the token's bytes before its first wildkey symbol exactly,
// and those bytes are never NUL, so its key text begins with them.
void scan_table_narrowed(const Dictionary& dict, const std::vector<char>& table,
                         const std::vector<std::uint16_t>& index, int first_char, std::string_view token,
                         CandidateList& list) {
    const std::size_t width = dict.max_key_len;
    const std::size_t fixed = std::min(token.find(static_cast<char>(dict.wildkey)), token.size());
    const std::string_view prefix = token.substr(0, fixed);
    for (auto it = prefix_run_begin(dict, table, index, prefix);
         it != index.end() && list.count < wildkey_cap && begins_with(dict, table, *it, prefix); ++it) {
        if (wildkey_match(token, &table[*it * width], width, dict.wildkey)) {
            list.entries[list.count++] = static_cast<CharIndex>(first_char + *it);
        }
    }
}

using TableScan = void (*)(const Dictionary&, const std::vector<char>&, const std::vector<std::uint16_t>&, int,
                           std::string_view, CandidateList&);

void scan_both_tables(TableScan scan, const Dictionary& input, std::uint8_t output_base, std::string_view token,
                      CandidateList& list) {
    list.count = 0;
    scan(input, input.table1, input.index1, 0, token, list);
    if (list.count < wildkey_cap && output_base == 2) {
        scan(input, input.table2, input.index2, big5_level1_count, token, list);
    }
    if (list.count == 0) list.entries[0] = -1;
}

}  // namespace

void lookup_key(const Dictionary& input, std::string_view token, CandidateList& list) {
    list.count = 0;
    append_prefix_run(input, input.table1, input.index1, 0, token, list);
    if (is_big5(input)) append_prefix_run(input, input.table2, input.index2, big5_level1_count, token, list);
    if (list.count == 0) list.entries[0] = -1;
}

void scan_wildkey(const Dictionary& input, std::uint8_t output_base, std::string_view token, CandidateList& list) {
    scan_both_tables(scan_table_narrowed, input, output_base, token, list);
}

void scan_wildkey_full_walk(const Dictionary& input, std::uint8_t output_base, std::string_view token,
                            CandidateList& list) {
    scan_both_tables(scan_table, input, output_base, token, list);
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
