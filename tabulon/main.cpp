#include <string>
#include <unistd.h>
#include <vector>

#include "tabulon/tabulon.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return glyphora::tabulon::run_tabulon(args, environ, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
}
