// SPDX-License-Identifier: GPL-3.0-or-later
// The compiled program as a child process: exit codes, streams, /dev/full.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tabulon/options.h"
#include "tests/tabulon/tabulon_test_support.h"

namespace {

// Runs the table compiler from its command line down to its exit code and compares the exact bytes
// on both output streams. Most cases start the built program as a child; the failure cases also
// call run_tabulon directly on descriptors the test opens and closes itself.
TEST(TabulonProcess, CompilesFromStdinToStdout) {
    const RunResult r = run_child(TABULON_PATH, {"-mg"}, "BEGINDICTIONARY\r\nab \xB0\xA1\r\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    DictionaryBytes want(1, 4);
    // The length 4 is needed because the key's NUL would end the literal early; 0xB0 behind it is
    // also compared.
    want.slot(0, bytes("ab\0\xB0", 4));
    EXPECT_EQ(r.out, want.stored());
}

TEST(TabulonProcess, UsageAndErrorsOnStderr) {
    const RunResult usage = run_child(TABULON_PATH, {}, "");
    EXPECT_EQ(usage.code, 1);
    EXPECT_EQ(usage.out, "");
    EXPECT_EQ(usage.err, crlf(glyphora::tabulon::usage_text()));
    // A key with no character ends in code 2, apart from the 1 of usage and I/O failures.
    const RunResult bad = run_child(TABULON_PATH, {"-mg"}, "BEGINDICTIONARY\nab");
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "Error at line 1\r\n");
}

TEST(TabulonProcess, WriteFailureIsAFailure) {
    // Even empty input yields a dictionary, so there are bytes for /dev/full to refuse with
    // ENOSPC.
    const RunResult r = run_child(TABULON_PATH, {"-mg"}, "", {}, "/dev/full");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Write error on standard output: No space left on device\r\n");
    // The same in process.
    const int full = ::open("/dev/full", O_WRONLY);
    const int in = memory_file("");
    const int err = memory_file("");
    EXPECT_EQ(glyphora::tabulon::run_tabulon({"-mb"}, nullptr, in, full, err), 1);
    EXPECT_EQ(read_whole_fd(err), "Write error on standard output: No space left on device\r\n");
    ::close(full);
    ::close(in);
    ::close(err);
}

TEST(TabulonProcess, UnreadableInputIsAFailure) {
    const int out = memory_file("");
    const int err = memory_file("");
    // Descriptor -1 is never open, so the read fails with EBADF.
    EXPECT_EQ(glyphora::tabulon::run_tabulon({"-mg"}, nullptr, -1, out, err), 1);
    EXPECT_EQ(read_whole_fd(err), "Read error on standard input: Bad file descriptor\r\n");
    EXPECT_EQ(read_whole_fd(out), "");
    ::close(out);
    ::close(err);
}

}  // namespace
