// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/tables/exclude_patterns.h"

#include <re2/re2.h>

#include <algorithm>
#include <cstdio>

namespace glyphora {

// Compiles key patterns with RE2, tests keys against them and renders their text for messages. A
// pattern that does not compile comes back with compiled null and the reason in why, which stands
// in for RE2's own log; excluded_by passes over such a pattern, so a caller learns of the failure
// from these fields alone.
ExcludePattern compile_pattern(std::string_view text) {
    RE2::Options options;
    options.set_log_errors(false);
    options.set_max_mem(pattern_memory_limit);
    auto compiled = std::make_shared<const RE2>(re2::StringPiece(text.data(), text.size()), options);
    ExcludePattern pattern;
    if (compiled->ok()) {
        pattern.compiled = std::move(compiled);
        return pattern;
    }
    switch (compiled->error_code()) {
    case RE2::ErrorPatternTooLarge:
        pattern.too_large = true;
        pattern.why = "compiled, it would take more than " + std::to_string(pattern_memory_limit >> 20) + " MiB";
        break;
    case RE2::ErrorBadEscape:
    case RE2::ErrorBadPerlOp:
        pattern.why = compiled->error() + " (back-references and look-arounds are not supported)";
        break;
    default: pattern.why = compiled->error(); break;
    }
    return pattern;
}

// The match is unanchored: "ab" excludes "xaby" too, and a pattern meant for the whole key needs
// its own ^ and $.
bool excluded_by(const std::vector<ExcludePattern>& patterns, std::string_view key) {
    const re2::StringPiece text(key.data(), key.size());
    for (const ExcludePattern& p : patterns)
        if (p.compiled && RE2::PartialMatch(text, *p.compiled)) return true;
    return false;
}

// The limit of 60 counts raw bytes, before escaping. With 61 bytes whose last three are one
// character, byte 60 is a continuation byte, so the cut steps back to 58 and "... (61 bytes)"
// follows.
std::string shown_pattern(std::string_view text) {
    // Cut before a character, not inside one.
    std::size_t shown = std::min<std::size_t>(text.size(), 60);
    while (shown < text.size() && shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80) --shown;
    std::string out;
    for (const char c : text.substr(0, shown)) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
            out += escaped;
        } else {
            out += c;
        }
    }
    if (text.size() > shown) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace glyphora
