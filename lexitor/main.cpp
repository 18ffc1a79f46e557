#include <string>
#include <unistd.h>
#include <vector>

#include "lexitor/lexitor.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return glyphora::lexitor::run_lexitor(args, environ, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
}
