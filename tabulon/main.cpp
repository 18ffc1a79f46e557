// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/fatal.h"
#include "tabulon/tabulon.h"

// Hands the arguments and run_tabulon to run_main, with memory_failure for exhausted memory.
int main(int argc, char** argv) {
    return glyphora::run_main(argc, argv, glyphora::tabulon::run_tabulon, glyphora::tabulon::memory_failure);
}
