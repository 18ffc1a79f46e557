#include <string>
#include <unistd.h>
#include <vector>

#include "untabulon/untabulon.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return glyphora::untabulon::run_untabulon(args, environ, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
}
