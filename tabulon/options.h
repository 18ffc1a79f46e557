// The command line of the table compiler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glyphora::tabulon {

enum class CompileMode { gb, eten_big5, hk_big5 };

struct TabulonOptions {
    CompileMode mode = CompileMode::gb;
    long max_key_len = 4;
    std::uint8_t wildkey = '?';
};

// Takes the arguments after the program name in order, a later one
// overriding an earlier one; false at the first argument that is not an
// option (the usage is due), or when there is no argument at all.
bool parse_options(const std::vector<std::string>& args, TabulonOptions& options);

// The seven-line usage text.
const std::string& usage_text();

}  // namespace glyphora::tabulon
