// SPDX-License-Identifier: GPL-3.0-or-later
// The readings of phrases, as a table of readings gives them (Rime's
// pinyin tables: a phrase, then its syllables parted by blanks). A code
// that follows the reading (erbi's first letter, the initial: 长 of 部长
// zq, of 长城 cq) is told apart by the phrase's reading where neither
// its neighbours nor its place tell.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/tables/table.h"

namespace glyphora {

// The most syllables numbered (a key of votes holds 21 bits of the
// number); the phrases of syllables past them are passed over. Pinyin has
// some 1,300 with tones.
inline constexpr std::size_t most_syllables = (1U << 21) - 1;

// Built where it stays (take_readings): the views point into its store.
struct PhraseReadings {
    Table table;  // the readings' store, which the views below point into
    // Each syllable met, by its number (1, 2, ...).
    std::unordered_map<std::string_view, std::uint32_t> syllables;
    // The first reading the table gives each phrase of two or more
    // characters, with a syllable for each of its n: ids[first, first + n).
    struct Reading {
        std::uint32_t first = 0, n = 0;
    };
    std::unordered_map<std::string_view, Reading> phrases;
    std::vector<std::uint32_t> ids;
};

// Takes in the readings of a table's phrases, where they stay: the views
// point into the table's store, which is not to move again. An entry whose
// syllables are not one for each character is passed over.
void take_readings(PhraseReadings& into, Table table);

// The syllable of each of the phrase's n characters, null where the
// readings give the phrase none (or none of n syllables).
const std::uint32_t* reading_of(const PhraseReadings& readings, std::string_view text, std::size_t n);

}  // namespace glyphora
