// SPDX-License-Identifier: GPL-3.0-or-later
#include "lexitor/wild_scans.h"

#include <algorithm>
#include <cassert>

#include "lexitor/exact_lookups.h"

namespace glyphora::lexitor {

namespace {

// Characters without a key are never the answer to a wildcard token.
bool slot_matches(const Dictionary& dict, std::uint16_t c, const WildToken& token) {
    const std::string_view key = key_of(dict, c);
    return !key.empty() && token.matches(key);
}

bool record_matches(const Dictionary& dict, std::size_t r, const WildToken& token) {
    return token.matches(key_text(preview_record(dict.image, r), dict.width()));
}

// Every entry of the level's key order, tested one by one.
void scan_level_walk(const Dictionary& dict, int level, const WildToken& token, CandidateList& list) {
    for (const std::uint16_t c : dict.key_order(level)) {
        if (list.count >= wildkey_cap) return;
        if (slot_matches(dict, c, token)) list.entries[list.count++] = static_cast<CharIndex>(c);
    }
}

// Appends entries [begin, end) of a level's key order, as far as the cap.
void append_run(const Dictionary& dict, int level, IndexRange run, CandidateList& list) {
    const std::size_t n = std::min(run.end - run.begin, static_cast<std::size_t>(wildkey_cap - list.count));
    std::copy_n(dict.key_order(level).begin() + static_cast<std::ptrdiff_t>(run.begin), n,
                list.entries.begin() + list.count);
    list.count += static_cast<int>(n);
}

void scan_levels(const Dictionary& input, const WildToken& token, CandidateList& list,
                 void (*scan)(const Dictionary&, int, const WildToken&, CandidateList&)) {
    list.count = 0;
    list.entries[0] = -1;
    if (token.text.empty()) return;  // an empty token asks for nothing
    for (int level = 0; level < input.set->level_count && list.count < wildkey_cap; ++level) {
        scan(input, level, token, list);
    }
    if (list.count == 0) list.entries[0] = -1;
}

// Adds the character of a preview record that matches; false once the
// list is full.
bool add_preview_record(const Dictionary& input, std::size_t r, CandidateList& list) {
    const char* rec = preview_record(input.image, r);
    const std::size_t width = input.width();
    const int c =
        character_of(*input.set, static_cast<std::uint8_t>(rec[width]), static_cast<std::uint8_t>(rec[width + 1]));
    if (c >= 0) list.entries[list.count++] = static_cast<CharIndex>(c);
    return list.count < preview_result_cap;
}

}  // namespace

void Dictionary::prepare_wildkey(const WildToken& token) {
    if (!token.fixed_after_symbol) return;  // answered from the key index alone
    if (wildkey_sets_[0].width == 0) {
        std::vector<std::string_view> keys;
        for (int level = 0; level < set->level_count; ++level) {
            keys.clear();
            for (const std::uint16_t c : key_order(level)) keys.push_back(slot_key(image, c));
            wildkey_sets_[level] = make_key_bitsets(keys, width());
        }
    }
    for (int level = 0; level < set->level_count; ++level) make_pair_list(wildkey_sets_[level].pairs, token);
}

void Dictionary::prepare_preview(const WildToken& token) {
    if (preview_sets_.width == 0) {
        std::vector<std::string_view> keys;
        for (std::size_t r = 0; r < preview_count(image.header); ++r)
            keys.push_back(key_text(preview_record(image, r), width()));
        preview_sets_ = make_key_bitsets(keys, width());
        preview_index_ = make_entry_index(keys);
    }
    make_pair_list(preview_sets_.pairs, token);
}

void scan_wildkey(const Dictionary& input, const WildToken& token, CandidateList& list) {
    // Within the run of the token's prefix, which every matching key begins
    // with (key bytes are never NUL).
    scan_levels(input, token, list, [](const Dictionary& dict, int level, const WildToken& t, CandidateList& out) {
        const IndexRange run = dict.prefix_run(level, t.prefix());
        const std::span<const std::uint16_t> chars = dict.key_order(level);
        if (!t.fixed_after_symbol) {
            // Every key of the run matches: up to 8 bytes of prefix the run
            // is the answer, copied as a block; a longer prefix's run holds
            // keys that share its first 8 bytes, each tested whole.
            if (t.prefix_length <= 8) return append_run(dict, level, run, out);
            for (std::size_t e = run.begin; e < run.end && out.count < wildkey_cap; ++e) {
                if (slot_matches(dict, chars[e], t)) out.entries[out.count++] = static_cast<CharIndex>(chars[e]);
            }
            return;
        }
        const KeyBitsets& sets = dict.wildkey_sets_[level];
        assert(sets.width != 0);  // built by prepare_wildkey
        // The sets decide the first positions; a token whose fixed bytes
        // reach further has its candidates tested whole.
        if (t.fixed_reach > sets.positions) {
            for_each_candidate(sets, t, run.begin, run.end, [&](std::size_t e) {
                if (slot_matches(dict, chars[e], t)) out.entries[out.count++] = static_cast<CharIndex>(chars[e]);
                return out.count < wildkey_cap;
            });
            return;
        }
        // The list's end in locals: a store through the list at every entry
        // would be read back at the next.
        CharIndex* to = out.entries.data() + out.count;
        CharIndex* const to_end = out.entries.data() + wildkey_cap;
        const std::uint16_t* const c = chars.data();
        for_each_candidate(sets, t, run.begin, run.end, [&](std::size_t e) {
            assert(slot_matches(dict, c[e], t));
            *to++ = static_cast<CharIndex>(c[e]);
            return to < to_end;
        });
        out.count = static_cast<int>(to - out.entries.data());
    });
}

void scan_wildkey_walk(const Dictionary& input, const WildToken& token, CandidateList& list) {
    scan_levels(input, token, list, scan_level_walk);
}

void scan_preview(const Dictionary& input, const WildToken& token, CandidateList& list) {
    list.count = 0;
    const KeyBitsets& sets = input.preview_sets_;
    assert(sets.entries == preview_count(input.image.header));  // built by prepare_preview
    // A token with a fixed prefix: the records whose key begins with it are
    // one run of the preview index. A short run is tested record by record
    // and put back in record order; a long one (or none) is left to the
    // bitsets, which give record order as they go.
    if (token.prefix_length > 0) {
        const IndexRange run = packed_prefix_range(input.preview_index_, token.prefix());
        constexpr std::size_t short_run = 64;
        if (run.end - run.begin <= short_run) {
            std::uint16_t found[short_run];
            std::size_t n = 0;
            for (std::size_t e = run.begin; e < run.end; ++e) {
                const std::uint16_t r = input.preview_index_.chars[e];
                if (record_matches(input, r, token)) found[n++] = r;
            }
            std::sort(found, found + n);
            for (std::size_t i = 0; i < n && add_preview_record(input, found[i], list); ++i) {}
            return;
        }
    }
    const bool test = token.fixed_reach > sets.positions;
    for_each_candidate(sets, token, 0, sets.entries, [&](std::size_t r) {
        if (test && !record_matches(input, r, token)) return true;
        assert(record_matches(input, r, token));
        return add_preview_record(input, r, list);
    });
}

void scan_preview_walk(const Dictionary& input, const WildToken& token, CandidateList& list) {
    list.count = 0;
    for (std::size_t r = 0; r < preview_count(input.image.header); ++r) {
        if (!record_matches(input, r, token)) continue;
        if (!add_preview_record(input, r, list)) return;
    }
}

}  // namespace glyphora::lexitor
