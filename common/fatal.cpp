#include "common/fatal.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace glyphora {

void write_message(int err_fd, const std::string& message) {
    // Messages are short: form the stored bytes and write them at once.
    std::string stored;
    stored.reserve(message.size() + 4);
    for (char c : message) {
        if (c == '\n') stored.push_back('\r');
        stored.push_back(c);
    }
    std::size_t done = 0;
    while (done < stored.size()) {
        const ssize_t put = ::write(err_fd, stored.data() + done, stored.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return;  // nowhere left to report it
        done += static_cast<std::size_t>(put);
    }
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
