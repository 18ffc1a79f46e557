#include <string>
#include <unistd.h>
#include <vector>

#include "phrasor/phrasor.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return glyphora::phrasor::run_phrasor(args, environ, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
}
