// SPDX-License-Identifier: GPL-3.0-or-later
#include "phrasor/header.h"

#include <cstdio>

#include "common/search_path.h"
#include "common/version.h"

namespace glyphora::phrasor {

// The names come from fixed English tables, not the locale, and the day is zero-padded: second 0
// in UTC gives "Thu Jan 01 00:00:00 1970".
std::string format_date(const std::tm& t) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %4d", days[t.tm_wday % 7], months[t.tm_mon % 12],
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
    return text;
}

// An unset or empty variable falls back to the clock quietly; bad_epoch is set only for a
// non-empty value that was refused.
std::tm header_time(const char* const* envp, bool& bad_epoch) {
    std::tm t{};
    const char* epoch = env_value(envp, "SOURCE_DATE_EPOCH");
    bool valid = epoch != nullptr && *epoch != '\0';
    long long seconds = 0;
    for (const char* p = epoch; valid && *p != '\0'; ++p) {
        if (*p < '0' || *p > '9' || seconds > 253402300799LL) {  // digits, up to the year 9999
            valid = false;
        } else {
            seconds = seconds * 10 + (*p - '0');
        }
    }
    // The loop tests the sum before adding a digit, which keeps the multiplication from
    // overflowing but lets the last digit overshoot: 253402300800 gets through it and is refused
    // here.
    valid = valid && seconds <= 253402300799LL;
    bad_epoch = !valid && epoch != nullptr && *epoch != '\0';
    if (valid) {
        const std::time_t when = static_cast<std::time_t>(seconds);
        // UTC, so a given epoch yields the same header in any time zone; the clock is shown in
        // local time.
        gmtime_r(&when, &t);
    } else {
        const std::time_t now = std::time(nullptr);
        localtime_r(&now, &t);
    }
    return t;
}

// Both lines start with the style's comment character and end in a newline.
std::string header_lines(Style style, const std::tm& t) {
    const char c = comment_char(style);
    return std::string(1, c) + " Wu Bi Phrases created by phrasor " GLYPHORA_VERSION " (Glyphora developers)\n" +
           std::string(1, c) + " " + format_date(t) + "\n";
}

}  // namespace glyphora::phrasor
