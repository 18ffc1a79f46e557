// SPDX-License-Identifier: GPL-3.0-or-later
// The code converter as a function: arguments after the program name, the
// environment, and the three standard streams; returns the exit code.
#pragma once

#include <string>
#include <vector>

#include "common/fatal.h"

namespace glyphora::lexitor {

// Exit codes besides exit_failure (usage, mode combinations, a dictionary
// not found or of an unknown base, a bad key escape, read and write errors).
inline constexpr int exit_out_of_memory = 3;
inline constexpr const char* memory_message = "Unable to alloc memory for dictionary.\n";

// What the program says when memory runs out.
inline constexpr MemoryFailure memory_failure{exit_out_of_memory, memory_message};

// Which loops a run takes: the fast ones, or the plain loop with the plain
// lookup walks, the reference the fast ones are tested against.
enum class Loops { fast, plain };

int run_lexitor(const std::vector<std::string>& args, const char* const* envp, int in_fd, int out_fd, int err_fd);
int run_lexitor_with(Loops loops, const std::vector<std::string>& args, const char* const* envp, int in_fd, int out_fd,
                     int err_fd);

}  // namespace glyphora::lexitor
