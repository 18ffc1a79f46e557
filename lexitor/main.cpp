// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/fatal.h"
#include "lexitor/lexitor.h"

// Passes the arguments to run_lexitor, with memory_failure as the out-of-memory report.
int main(int argc, char** argv) {
    return glyphora::run_main(argc, argv, glyphora::lexitor::run_lexitor, glyphora::lexitor::memory_failure);
}
