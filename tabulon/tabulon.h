// SPDX-License-Identifier: GPL-3.0-or-later
// The table compiler as a function: arguments after the program name, the
// environment, and the three standard streams; returns the exit code.
#pragma once

#include <string>
#include <vector>

#include "common/fatal.h"
#include "common/tables/native_table.h"

namespace glyphora::tabulon {

// Exit codes besides success and exit_failure (usage, key width, memory,
// bad escape, a dictionary that cannot be stored, read and write errors):
// exit_key_at_line_end, a key that runs to the end of its line.
using glyphora::exit_key_at_line_end;

// What the program says when memory runs out.
inline constexpr MemoryFailure memory_failure{exit_failure, "Unable to alloc memory for WuBi Code!\n"};

int run_tabulon(const std::vector<std::string>& args, const char* const* envp, int in_fd, int out_fd, int err_fd);

}  // namespace glyphora::tabulon
