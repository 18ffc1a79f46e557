// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the code converter's tests.
#pragma once

#include <string>
#include <vector>

#include "common/char_codes.h"
#include "lexitor/lexitor.h"
#include "tabulon/tabulon.h"
#include "tests/support/run_program.h"
#include "tests/support/test_bytes.h"

inline RunResult lexitor(const std::vector<std::string>& args, const std::string& input, const Env& env = {}) {
    return run_in_process(glyphora::lexitor::run_lexitor, args, input, env);
}

// Compiles a table with the table compiler into dir/name; returns the path.
inline std::string compile_dict(const std::string& dir, const std::string& name, const std::vector<std::string>& args,
                                const std::string& table) {
    const RunResult r = run_in_process(glyphora::tabulon::run_tabulon, args, table);
    if (r.code != 0) throw std::runtime_error("table did not compile: " + r.err);
    const std::string path = dir + "/" + name;
    write_file(path, r.out);
    return path;
}

// Output lines of one input line from its entries: a line is written as
// soon as it holds 67 bytes or more, the rest at the end.
inline std::string lines_of(const std::vector<std::string>& entries) {
    std::string out, line;
    for (const std::string& e : entries) {
        line += e;
        if (line.size() >= 67) {
            out += line + "\r\n";
            line.clear();
        }
    }
    if (!line.empty()) out += line + "\r\n";
    return out;
}
