// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the table compiler's tests.
#pragma once

#include <string>
#include <vector>

#include "tabulon/tabulon.h"
#include "tests/support/run_program.h"
#include "tests/support/test_bytes.h"

inline RunResult tabulon(const std::vector<std::string>& args, const std::string& input, const Env& env = {}) {
    return run_in_process(glyphora::tabulon::run_tabulon, args, input, env);
}
