// SPDX-License-Identifier: GPL-3.0-or-later
// The small pieces the readers of the peers' formats cut their lines into:
// blanks (space and tab), trimmed fields, whole numbers.
#pragma once

#include <charconv>
#include <functional>
#include <optional>
#include <string_view>

namespace glyphora {

// A hash of texts that looks up a std::string key by a string_view, with
// std::equal_to<>: no key is built for a lookup.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

inline std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// A whole number of decimal digits and nothing else, if it fits an int.
inline std::optional<int> whole_number(std::string_view s) {
    int value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size() || s.empty() || s.front() == '-') return std::nullopt;
    return value;
}

}  // namespace glyphora
