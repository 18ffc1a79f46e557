// SPDX-License-Identifier: GPL-3.0-or-later
// A condition that ends a program run: the one message for standard error
// and the exit code. Thrown where it is found, caught by the program's run
// function, which flushes what was already written and reports it.
#pragma once

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_stream.h"

namespace glyphora {

// The exit codes every program shares; each program names its own others.
inline constexpr int exit_success = 0;
inline constexpr int exit_failure = 1;  // usage and every other failure

struct Fatal {
    int exit_code;
    std::string message;
};

[[noreturn]] inline void fail(int exit_code, std::string message) { throw Fatal{exit_code, std::move(message)}; }

// Writes a message to standard error under the stream rule, without
// allocating: it also reports that memory ran out.
void write_message(int err_fd, std::string_view message);

// Messages for a failed read of a named stream ("standard input", a file)
// and for a failed write to standard output.
std::string read_error_message(const std::string& name, int error);
std::string write_error_message(int error);

// The warning of a run that ends well after its data ended at a 0x1A byte
// with more behind it; empty when nothing was left unread.
std::string substitute_warning(const TextReader& in, const std::string& name);

// What a program says when memory runs out.
struct MemoryFailure {
    int exit_code;
    const char* message;
};

// Runs a program's body: 0 when it returns, else the exit code of the Fatal
// it threw, or of the program's memory failure when an allocation failed,
// after what out holds (when there is one) was written and the message
// reported on standard error.
// The end of a run that failed: what out holds (when there is one) is
// written but its unfinished line, then the message; returns the code. The
// message is a view, so that the memory message needs no allocation.
// A program's name, when given, goes before it (for a message of one line).
int end_failed_run(TextWriter* out, int err_fd, std::string_view message, int exit_code, std::string_view program = {});

template <typename Body>
int run_guarded(TextWriter* out, int err_fd, const MemoryFailure& memory, Body&& body) {
    try {
        body();
        return exit_success;
    } catch (const Fatal& fatal) {
        return end_failed_run(out, err_fd, fatal.message, fatal.exit_code);
    } catch (const std::bad_alloc&) {
        return end_failed_run(out, err_fd, memory.message, memory.exit_code);
    }
}

// Messages gathered and written a block at a time, in the order they are
// said: for a program that may say one for every line of its input. What
// is held is written by flush, which the program calls before its end and
// before any fatal message of its own.
class MessageBuffer {
public:
    explicit MessageBuffer(int fd) : fd_(fd) {}
    void say(std::string_view text);  // out of line: said on a rare path of hot loops
    // A message already in its stored form, its line ends as CR LF: held
    // as it stands.
    void say_stored(std::string_view text) {
        held_.append(text.data(), text.size());
        if (held_.size() >= 64 * 1024) flush();
    }
    void flush();  // one write for what is held (its 0x0A bytes stored as CR LF)

private:
    int fd_;
    std::string held_;
};

// Each line of the text with the program's name and a colon in front:
// the messages of the programs that say who speaks.
std::string named_lines(std::string_view program, std::string_view text);

// run_guarded for a program that names itself in its messages; its usage
// text is written as it stands, after the named line of what brought it up.
template <typename Body>
int run_named(std::string_view program, const std::string& usage, TextWriter* out, int err_fd,
              const MemoryFailure& memory, Body&& body) {
    try {
        body();
        return exit_success;
    } catch (const Fatal& fatal) {
        const std::string& m = fatal.message;
        const bool ends_in_usage =
            m.size() >= usage.size() && m.compare(m.size() - usage.size(), usage.size(), usage) == 0;
        const std::string said =
            ends_in_usage ? named_lines(program, std::string_view(m).substr(0, m.size() - usage.size())) + usage
                          : named_lines(program, m);
        return end_failed_run(out, err_fd, said, fatal.exit_code);
    } catch (const std::bad_alloc&) {
        return end_failed_run(out, err_fd, memory.message, memory.exit_code, program);
    }
}

// A program's run function: the arguments after its name, the environment
// and the three standard streams; returns the exit code.
using ProgramRun = int (*)(const std::vector<std::string>& args, const char* const* envp, int in_fd, int out_fd,
                           int err_fd);

// What main does: the arguments as strings (a failure to allocate them
// ends with the program's memory failure), then the run on the standard
// streams.
int run_main(int argc, char** argv, ProgramRun run, const MemoryFailure& memory);

}  // namespace glyphora
