// SPDX-License-Identifier: GPL-3.0-or-later
// The two header lines of a phrase list.
#pragma once

#include <ctime>
#include <string>

#include "phrasor/options.h"

namespace glyphora::phrasor {

// "%s %s %02d %02d:%02d:%02d %4d" with English day and month names,
// whatever the locale.
std::string format_date(const std::tm& t);

// The moment shown in the header: SOURCE_DATE_EPOCH in UTC when it holds a
// decimal number of seconds, else the current local time. bad_epoch tells
// whether the variable was set, not empty and no such number.
std::tm header_time(const char* const* envp, bool& bad_epoch);

std::string header_lines(Style style, const std::tm& t);

}  // namespace glyphora::phrasor
