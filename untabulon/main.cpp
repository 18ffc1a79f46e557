// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/fatal.h"
#include "untabulon/untabulon.h"

// Hands run_main the tool's entry function and its handler for memory failure.
int main(int argc, char** argv) {
    return glyphora::run_main(argc, argv, glyphora::untabulon::run_untabulon, glyphora::untabulon::memory_failure);
}
