// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/fatal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace glyphora {

namespace {

// False when nothing more can be written there.
bool write_all(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t put = ::write(fd, data, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace

void write_message(int err_fd, std::string_view message) {
    // The stored bytes are formed in a block on the stack, a write a block:
    // messages are short, and memory may have run out.
    char block[512];
    std::size_t len = 0;
    for (const char c : message) {
        if (len + 2 > sizeof block) {
            if (!write_all(err_fd, block, len)) return;  // nowhere left to report it
            len = 0;
        }
        if (c == '\n') block[len++] = '\r';
        block[len++] = c;
    }
    write_all(err_fd, block, len);
}

int run_main(int argc, char** argv, ProgramRun run, const MemoryFailure& memory) {
    std::vector<std::string> args;
    try {
        args.assign(argv + 1, argv + argc);
    } catch (const std::bad_alloc&) {
        write_message(STDERR_FILENO, memory.message);
        return memory.exit_code;
    }
    return run(args, environ, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
}

int end_failed_run(TextWriter* out, int err_fd, std::string_view message, int exit_code, std::string_view program) {
    if (out != nullptr) drop_pending(*out), flush(*out);
    if (!program.empty()) {
        write_message(err_fd, program);
        write_message(err_fd, ": ");
    }
    write_message(err_fd, message);
    return exit_code;
}

void MessageBuffer::say(std::string_view text) {
    // A run up to each 0x0A at a time, the 0x0A stored as CR LF.
    for (std::size_t nl; (nl = text.find('\n')) != std::string_view::npos; text.remove_prefix(nl + 1)) {
        held_.append(text.data(), nl);
        held_ += "\r\n";
    }
    held_ += text;
    if (held_.size() >= 64 * 1024) flush();
}

void MessageBuffer::flush() {
    write_all(fd_, held_.data(), held_.size());
    held_.clear();
}

std::string named_lines(std::string_view program, std::string_view text) {
    std::string named;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size() - 1) + 1;
        named.append(program);
        named += ": ";
        named.append(text.substr(0, end));
        text.remove_prefix(end);
    }
    return named;
}

std::string read_error_message(const std::string& name, int error) {
    return "Read error on " + name + ": " + std::strerror(error) + "\n";
}

std::string substitute_warning(const TextReader& in, const std::string& name) {
    if (!in.cut_at_substitute) return "";
    return "Warning: " + name + " ends at a 0x1A byte; the rest was not read\n";
}

std::string write_error_message(int error) {
    return std::string("Write error on standard output: ") + std::strerror(error) + "\n";
}

}  // namespace glyphora
