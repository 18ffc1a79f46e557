// SPDX-License-Identifier: GPL-3.0-or-later
// What every program's command line answers alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

// --help or --version alone on the command line: the usage, or the
// program's name and version, on standard output, and exit 0 (1 when the
// write fails). None for any other command line, which the program parses.
std::optional<int> common_option(const std::vector<std::string>& args, std::string_view program,
                                 const std::string& usage, int out_fd);

}  // namespace glyphora
