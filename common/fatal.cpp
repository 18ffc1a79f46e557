#include "fatal.h"

#include <cstring>

namespace glyphora {

void write_message(int err_fd, const std::string& message) {
    TextWriter err = make_writer(err_fd);
    write_text(err, message);
    flush(err);
}

std::string write_error_message(int error) {
    return std::string("Write error on standard output: ") + std::strerror(error) + "\n";
}

}  // namespace glyphora
