// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/fatal.h"
#include "phrasor/phrasor.h"

// Hands the arguments, the encoder and its memory-failure message to run_main.
int main(int argc, char** argv) {
    return glyphora::run_main(argc, argv, glyphora::phrasor::run_phrasor, glyphora::phrasor::memory_failure);
}
