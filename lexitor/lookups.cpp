// SPDX-License-Identifier: GPL-3.0-or-later
#include "lexitor/lookups.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace glyphora::lexitor {

namespace {

// Whether a key text begins with the token (a shorter key never does).
bool begins_with(const Dictionary& dict, std::uint16_t c, std::string_view token) {
    const std::string_view key = key_of(dict, c);
    return key.size() >= token.size() && std::memcmp(key.data(), token.data(), token.size()) == 0;
}

// Appends the run of characters of one level whose key begins with the
// token. Up to 8 bytes the packed run holds only those, copied as a block;
// a longer token's run holds keys that share its first 8 bytes, tested one
// by one.
void append_prefix_run(const Dictionary& dict, const KeyIndex& index, std::string_view token, CandidateList& list) {
    const IndexRange run = packed_prefix_range(index, token);
    if (token.size() <= 8) {
        const std::size_t n = std::min(run.end - run.begin, static_cast<std::size_t>(lookup_cap - list.count));
        std::copy_n(index.chars.begin() + static_cast<std::ptrdiff_t>(run.begin), n, list.entries.begin() + list.count);
        list.count += static_cast<int>(n);
        return;
    }
    for (std::size_t e = run.begin; e < run.end && list.count < lookup_cap; ++e) {
        const std::uint16_t c = index.chars[e];
        if (begins_with(dict, c, token)) list.entries[list.count++] = static_cast<CharIndex>(c);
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

// Every entry of the level's index, tested one by one.
void scan_level_walk(const Dictionary& dict, int level, std::string_view token, CandidateList& list) {
    for (const std::uint16_t c : dict.index[level].chars) {
        if (list.count >= wildkey_cap) return;
        if (slot_matches(dict, c, token)) list.entries[list.count++] = static_cast<CharIndex>(c);
    }
}

// The same answer from the bitsets, within the run of the token's fixed
// prefix (the bytes before its first wildkey symbol, which a matching key
// begins with, as they are never NUL).
void scan_level_sets(const Dictionary& dict, int level, std::string_view token, CandidateList& list) {
    const KeyIndex& index = dict.index[level];
    const KeyBitsets& sets = dict.wildkey_sets[level];
    const std::uint8_t wildkey = dict.image.header.wildkey;
    const std::string_view prefix = token.substr(0, std::min(token.find(static_cast<char>(wildkey)), token.size()));
    const IndexRange run = packed_prefix_range(index, prefix);
    if (!wildkey_sets_needed(token, wildkey)) {
        // Every key of the run matches, as the symbol matches any byte and
        // the end of a key: up to 8 bytes of prefix the run is the answer,
        // copied as a block; a longer prefix's run holds keys that share its
        // first 8 bytes, each tested whole.
        if (prefix.size() <= 8) {
            const std::size_t n = std::min(run.end - run.begin, static_cast<std::size_t>(wildkey_cap - list.count));
            std::copy_n(index.chars.begin() + static_cast<std::ptrdiff_t>(run.begin), n,
                        list.entries.begin() + list.count);
            list.count += static_cast<int>(n);
            return;
        }
        for (std::size_t e = run.begin; e < run.end && list.count < wildkey_cap; ++e) {
            if (slot_matches(dict, index.chars[e], token))
                list.entries[list.count++] = static_cast<CharIndex>(index.chars[e]);
        }
        return;
    }
    assert(sets.width != 0);  // built by build_wildkey_sets
    // The sets and the packed run test the first 8 bytes; a token that
    // reaches further into wider keys has its candidates tested whole.
    const bool test = token.size() > sets.positions && sets.width > sets.positions;
    if (test) {
        for_each_candidate(sets, token, wildkey, run.begin, run.end, [&](std::size_t e) {
            const std::uint16_t c = index.chars[e];
            if (slot_matches(dict, c, token)) list.entries[list.count++] = static_cast<CharIndex>(c);
            return list.count < wildkey_cap;
        });
        return;
    }
    // The list's end in locals: a store through the list at every entry
    // would be read back at the next.
    CharIndex* out = list.entries.data() + list.count;
    CharIndex* const out_end = list.entries.data() + wildkey_cap;
    const std::uint16_t* const chars = index.chars.data();
    for_each_candidate(sets, token, wildkey, run.begin, run.end, [&](std::size_t e) {
        assert(slot_matches(dict, chars[e], token));
        *out++ = static_cast<CharIndex>(chars[e]);
        return out < out_end;
    });
    list.count = static_cast<int>(out - list.entries.data());
}

using LevelScan = void (*)(const Dictionary&, int, std::string_view, CandidateList&);

void scan_levels(LevelScan scan, const Dictionary& input, std::string_view token, CandidateList& list) {
    list.count = 0;
    list.entries[0] = -1;
    if (token.empty()) return;  // an empty token asks for nothing
    for (int level = 0; level < input.set->level_count && list.count < wildkey_cap; ++level) {
        scan(input, level, token, list);
    }
    if (list.count == 0) list.entries[0] = -1;
}

// Adds the character of a preview record that matches; false once the
// list is full.
bool add_preview_record(const Dictionary& input, std::size_t r, CandidateList& list) {
    const char* rec = preview_record(input.image, r);
    const std::size_t width = key_width(input);
    const int c =
        character_of(*input.set, static_cast<std::uint8_t>(rec[width]), static_cast<std::uint8_t>(rec[width + 1]));
    if (c >= 0) list.entries[list.count++] = static_cast<CharIndex>(c);
    return list.count < preview_result_cap;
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

void lookup_key_walk(const Dictionary& input, std::string_view token, CandidateList& list) {
    list.count = 0;
    list.entries[0] = -1;
    if (token.empty()) return;
    for (int level = 0; level < input.set->level_count; ++level) {
        for (const std::uint16_t c : input.index[level].chars) {
            if (list.count < lookup_cap && begins_with(input, c, token))
                list.entries[list.count++] = static_cast<CharIndex>(c);
        }
    }
    if (list.count == 0) list.entries[0] = -1;
}

bool wildkey_sets_needed(std::string_view token, std::uint8_t wildkey) {
    const std::size_t at = token.find(static_cast<char>(wildkey));
    return at != token.npos && token.find_first_not_of(static_cast<char>(wildkey), at) != token.npos;
}

void scan_wildkey(const Dictionary& input, std::string_view token, CandidateList& list) {
    scan_levels(scan_level_sets, input, token, list);
}

void scan_wildkey_walk(const Dictionary& input, std::string_view token, CandidateList& list) {
    scan_levels(scan_level_walk, input, token, list);
}

void scan_preview(const Dictionary& input, std::string_view token, CandidateList& list) {
    list.count = 0;
    const KeyBitsets& sets = input.preview_sets;
    const std::uint8_t wildkey = input.image.header.wildkey;
    const std::size_t width = key_width(input);
    // A token with a fixed prefix: the records whose key begins with it are
    // one run of the preview index. A short run is tested record by record
    // and put back in record order; a long one (or none) is left to the
    // bitsets, which give record order as they go.
    const std::string_view prefix = token.substr(0, std::min(token.find(static_cast<char>(wildkey)), token.size()));
    if (!prefix.empty()) {
        const IndexRange run = packed_prefix_range(input.preview_index, prefix);
        constexpr std::size_t short_run = 64;
        if (run.end - run.begin <= short_run) {
            std::uint16_t found[short_run];
            std::size_t n = 0;
            for (std::size_t e = run.begin; e < run.end; ++e) {
                const std::uint16_t r = input.preview_index.chars[e];
                if (wildkey_match(token, preview_record(input.image, r), width, wildkey)) found[n++] = r;
            }
            std::sort(found, found + n);
            for (std::size_t i = 0; i < n && add_preview_record(input, found[i], list); ++i) {}
            return;
        }
    }
    const bool test = token.size() > sets.positions && sets.width > sets.positions;
    for_each_candidate(sets, token, wildkey, 0, sets.entries, [&](std::size_t r) {
        if (test && !wildkey_match(token, preview_record(input.image, r), key_width(input), wildkey)) return true;
        assert(wildkey_match(token, preview_record(input.image, r), key_width(input), wildkey));
        return add_preview_record(input, r, list);
    });
}

void scan_preview_walk(const Dictionary& input, std::string_view token, CandidateList& list) {
    list.count = 0;
    const std::uint8_t wildkey = input.image.header.wildkey;
    for (std::size_t r = 0; r < preview_count(input.image.header); ++r) {
        if (!wildkey_match(token, preview_record(input.image, r), key_width(input), wildkey)) continue;
        if (!add_preview_record(input, r, list)) return;
    }
}

}  // namespace glyphora::lexitor
