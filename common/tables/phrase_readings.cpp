// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/tables/phrase_readings.h"

#include "common/tables/text_fields.h"
#include "common/unicode.h"

namespace glyphora {

void take_readings(PhraseReadings& r, Table table) {
    // Moved in before any view is taken: the keys stored below must point into r's own table, as
    // the parameter ends with the call.
    r.table = std::move(table);
    std::vector<std::uint32_t> ids;
    for (const TableEntry& e : r.table.entries) {
        const std::string_view text = r.table.text(e);
        const TextCharacters chars = characters_of(text);
        // The first reading of a phrase wins; a later one is skipped before its syllables can use
        // up numbers.
        if (chars.count < 2 || r.phrases.contains(text)) continue;
        ids.clear();
        bool numbered = true;
        for (std::string_view rest = trim_blanks(r.table.code(e)); !rest.empty(); rest = trim_blanks(rest)) {
            std::size_t end = 0;
            while (end < rest.size() && !is_blank(rest[end])) ++end;
            const std::string_view syllable = rest.substr(0, end);
            rest.remove_prefix(end);
            const auto found = r.syllables.find(syllable);
            if (found != r.syllables.end()) {
                ids.push_back(found->second);
            } else if (r.syllables.size() < most_syllables) {
                // Numbers run from 1 to most_syllables: the size test above stops them there, so
                // the last is 2097151, the largest that 21 bits hold.
                const auto id = static_cast<std::uint32_t>(r.syllables.size() + 1);
                r.syllables.emplace(syllable, id);
                ids.push_back(id);
            } else {
                numbered = false;  // beyond the numbers a vote's key holds
            }
        }
        if (!numbered || ids.size() != chars.count) continue;
        // first is the size of ids before the append below, so this must come before it: with 5
        // ids stored, a phrase of 2 syllables gets first 5 and fills ids[5] and ids[6].
        r.phrases.emplace(text, PhraseReadings::Reading{static_cast<std::uint32_t>(r.ids.size()),
                                                        static_cast<std::uint32_t>(ids.size())});
        r.ids.insert(r.ids.end(), ids.begin(), ids.end());
    }
}

const std::uint32_t* reading_of(const PhraseReadings& readings, std::string_view text, std::size_t n) {
    if (n < 2) return nullptr;
    const auto found = readings.phrases.find(text);
    // A count that differs from the caller's gives null, so the caller may index n ids from the
    // pointer.
    if (found == readings.phrases.end() || found->second.n != n) return nullptr;
    return readings.ids.data() + found->second.first;
}

}  // namespace glyphora
