// SPDX-License-Identifier: GPL-3.0-or-later
#include "lexitor/lookups.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace glyphora::lexitor {

namespace {

using Index = std::vector<std::uint16_t>;

// Compares the token with the start of a key text: 0 when the key begins
// with the token; otherwise the sign of the first difference, the end of a
// shorter key counting as a byte 0 (below any token byte).
int prefix_compare(std::string_view token, std::string_view key) {
    const std::size_t n = std::min(token.size(), key.size());
    const int c = std::memcmp(token.data(), key.data(), n);
    if (c != 0) return c;
    return token.size() > key.size() ? 1 : 0;
}

// The first entry of the run of index entries whose key text begins with
// the prefix: they form one contiguous run in key order.
Index::const_iterator prefix_run_begin(const Dictionary& dict, const Index& index, std::string_view prefix) {
    return std::partition_point(index.begin(), index.end(),
                                [&](std::uint16_t c) { return prefix_compare(prefix, key_of(dict, c)) > 0; });
}

bool begins_with(const Dictionary& dict, std::uint16_t c, std::string_view prefix) {
    return prefix_compare(prefix, key_of(dict, c)) == 0;
}

// Appends the run of characters of one level whose key begins with the token.
void append_prefix_run(const Dictionary& dict, const Index& index, std::string_view token, CandidateList& list) {
    for (auto it = prefix_run_begin(dict, index, token);
         it != index.end() && list.count < lookup_cap && begins_with(dict, *it, token); ++it) {
        list.entries[list.count++] = static_cast<CharIndex>(*it);
    }
}

// A field (a slot or a preview record's key) matches when each token byte
// is the wildkey symbol or the field's byte there. The field's bytes at and
// behind its key's NUL, and positions past its width, read as NUL, which
// only the symbol matches.
bool wildkey_match(std::string_view token, const char* field, std::size_t width, std::uint8_t wildkey) {
    const std::size_t key_len = key_text_length(field, width);
    for (std::size_t i = 0; i < token.size(); ++i) {
        const auto t = static_cast<std::uint8_t>(token[i]);
        if (t == wildkey) continue;
        if (i >= key_len || static_cast<std::uint8_t>(field[i]) != t) return false;
    }
    return true;
}

// Characters without a key are never the answer to a wildcard token.
bool slot_matches(const Dictionary& dict, std::uint16_t c, std::string_view token) {
    const char* slot = slot_of(dict, c);
    return slot[0] != '\0' && wildkey_match(token, slot, key_width(dict), dict.image.header.wildkey);
}

void scan_level(const Dictionary& dict, const Index& index, std::string_view token, CandidateList& list) {
    for (const std::uint16_t c : index) {
        if (list.count >= wildkey_cap) return;
        if (slot_matches(dict, c, token)) list.entries[list.count++] = static_cast<CharIndex>(c);
    }
}

// The same walk over only the part of the index that can match: a matching
// field holds the token's bytes before its first wildkey symbol exactly,
// and those bytes are never NUL, so its key text begins with them.
void scan_level_narrowed(const Dictionary& dict, const Index& index, std::string_view token, CandidateList& list) {
    const std::size_t fixed = std::min(token.find(static_cast<char>(dict.image.header.wildkey)), token.size());
    const std::string_view prefix = token.substr(0, fixed);
    for (auto it = prefix_run_begin(dict, index, prefix);
         it != index.end() && list.count < wildkey_cap && begins_with(dict, *it, prefix); ++it) {
        if (slot_matches(dict, *it, token)) list.entries[list.count++] = static_cast<CharIndex>(*it);
    }
}

using LevelScan = void (*)(const Dictionary&, const Index&, std::string_view, CandidateList&);

void scan_levels(LevelScan scan, const Dictionary& input, std::string_view token, CandidateList& list) {
    list.count = 0;
    list.entries[0] = -1;
    if (token.empty()) return;  // an empty token asks for nothing
    for (int level = 0; level < input.set->level_count && list.count < wildkey_cap; ++level) {
        scan(input, input.index[level], token, list);
    }
    if (list.count == 0) list.entries[0] = -1;
}

}  // namespace

void lookup_key(const Dictionary& input, std::string_view token, CandidateList& list) {
    list.count = 0;
    list.entries[0] = -1;
    if (token.empty()) return;  // an empty token asks for nothing
    for (int level = 0; level < input.set->level_count; ++level) {
        append_prefix_run(input, input.index[level], token, list);
    }
    if (list.count == 0) list.entries[0] = -1;
}

void scan_wildkey(const Dictionary& input, std::string_view token, CandidateList& list) {
    scan_levels(scan_level_narrowed, input, token, list);
}

void scan_wildkey_full_walk(const Dictionary& input, std::string_view token, CandidateList& list) {
    scan_levels(scan_level, input, token, list);
}

void scan_preview(const Dictionary& input, std::string_view token, CandidateList& list) {
    list.count = 0;
    const DicHeader& h = input.image.header;
    const std::size_t width = h.max_key_len;
    const std::size_t record = width + 2;
    for (std::size_t offset = 0; offset < h.preview_len && list.count < preview_result_cap; offset += record) {
        const char* rec = &input.image.preview[offset];
        if (!wildkey_match(token, rec, width, h.wildkey)) continue;
        const int c =
            character_of(*input.set, static_cast<std::uint8_t>(rec[width]), static_cast<std::uint8_t>(rec[width + 1]));
        if (c >= 0) list.entries[list.count++] = static_cast<CharIndex>(c);
    }
}

}  // namespace glyphora::lexitor
