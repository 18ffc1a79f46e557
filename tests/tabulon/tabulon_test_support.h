// Helpers shared by the table compiler's tests.
#pragma once

#include <string>
#include <vector>

#include "run_program.h"
#include "test_bytes.h"
#include "tabulon.h"

inline RunResult tabulon(const std::vector<std::string>& args, const std::string& input, const Env& env = {}) {
    return run_in_process(glyphora::tabulon::run_tabulon, args, input, env);
}

// A dictionary in its logical bytes, built independently of the compiler.
struct ExpectedDict {
    std::string bytes;
    int width;
    ExpectedDict(int base, int width_, char wildkey = '?', int slots = -1) : width(width_) {
        if (slots < 0) slots = base == 1 ? 6768 : 13094;
        bytes.assign(16 + std::size_t(slots) * width, '\0');
        bytes[0] = char(base);
        bytes[1] = char(width);
        bytes[2] = wildkey;
    }
    void slot(int index, const std::string& key_bytes) {
        bytes.replace(16 + std::size_t(index) * width, width, key_bytes);
    }
    void preview(const std::string& records) {
        bytes[3] = char(records.size() / 256);
        bytes[4] = char(records.size() % 256);
        bytes += records;
    }
};

// The stored form of a dictionary: every 0x0A written as 0x0D 0x0A.
inline std::string stored(const std::string& logical) { return crlf(logical); }
