// Helpers shared by the code converter's tests.
#pragma once

#include <string>
#include <vector>

#include "char_codes.h"
#include "lexitor.h"
#include "run_program.h"
#include "tabulon.h"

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

// Text as the program writes it: every 0x0A as 0x0D 0x0A.
inline std::string crlf(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

inline std::string gb(int index) {
    const auto b = glyphora::gb_bytes(static_cast<glyphora::CharIndex>(index));
    return {char(b.lead), char(b.trail)};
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
