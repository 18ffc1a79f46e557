// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/fatal.h"
#include "tabimport/tabimport.h"

// Passes the arguments to run_main, with run_tabimport and memory_failure as its callbacks.
int main(int argc, char** argv) {
    return glyphora::run_main(argc, argv, glyphora::tabimport::run_tabimport, glyphora::tabimport::memory_failure);
}
