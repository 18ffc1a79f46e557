// A condition that ends a program run: the one message for standard error
// and the exit code. Thrown where it is found, caught by the program's run
// function, which flushes what was already written and reports it.
#pragma once

#include <string>

#include "text_stream.h"

namespace glyphora {

struct Fatal {
    int exit_code;
    std::string message;
};

[[noreturn]] inline void fail(int exit_code, std::string message) {
    throw Fatal{exit_code, std::move(message)};
}

// Writes a message to standard error under the stream rule.
void write_message(int err_fd, const std::string& message);

// Message for a failed write to standard output.
std::string write_error_message(int error);

// Runs a program's body: 0 when it returns, else the exit code of the Fatal
// it threw, after what out holds (when there is one) was written and the
// message reported on standard error.
template <typename Body>
int run_guarded(TextWriter* out, int err_fd, Body&& body) {
    try {
        body();
        return 0;
    } catch (const Fatal& fatal) {
        if (out != nullptr) flush(*out);
        write_message(err_fd, fatal.message);
        return fatal.exit_code;
    }
}

}  // namespace glyphora
