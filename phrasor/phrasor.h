// SPDX-License-Identifier: GPL-3.0-or-later
// The phrase encoder as a function: arguments after the program name, the
// environment, and the three standard streams; returns the exit code.
#pragma once

#include <string>
#include <vector>

#include "common/fatal.h"

namespace glyphora::phrasor {

// Exit codes besides success and exit_failure (usage and every start-up
// failure, read and write errors).
inline constexpr int exit_unacceptable_code = 3;  // a byte no GB character can hold

// What the program says when memory runs out.
inline constexpr MemoryFailure memory_failure{exit_failure, "Unable to alloc memory for WuBi Code!\n"};

int run_phrasor(const std::vector<std::string>& args, const char* const* envp, int in_fd, int out_fd, int err_fd);

}  // namespace glyphora::phrasor
