// SPDX-License-Identifier: GPL-3.0-or-later
// The table importer as a function: arguments after the program name, the
// environment, and the three standard streams; returns the exit code.
#pragma once

#include <string>
#include <vector>

#include "common/fatal.h"

namespace glyphora::tabimport {

// What the program says when memory runs out.
// The program names itself in its messages, warnings and errors alike.
inline constexpr std::string_view program_name = "tabimport";
inline void warn(int err_fd, std::string_view text) { write_message(err_fd, named_lines(program_name, text)); }

inline constexpr MemoryFailure memory_failure{exit_failure, "Unable to alloc memory for the table.\n"};

int run_tabimport(const std::vector<std::string>& args, const char* const* envp, int in_fd, int out_fd, int err_fd);

}  // namespace glyphora::tabimport
