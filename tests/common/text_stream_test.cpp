#include "common/text_stream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

#include "tests/support/run_program.h"

using namespace glyphora;

namespace {

std::vector<std::string> lines_of(const std::string& stored) {
    const int fd = memory_file(stored);
    TextReader in = make_reader(fd);
    std::vector<std::string> lines;
    std::string line;
    while (read_line(in, line)) lines.push_back(line);
    ::close(fd);
    return lines;
}

using Lines = std::vector<std::string>;

TEST(TextStream, ReadingRule) {
    const struct {
        std::string stored;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"ab\r\ncd\r\n", {"ab\n", "cd\n"}},
        {"a\rb\n", {"ab\n"}},        // a lone 0x0D is dropped too
        {"ab\ncd", {"ab\n", "cd"}},  // last line without 0x0A
        {"ab\n\x1A"
         "cd\n",
         {"ab\n"}},  // 0x1A ends the data
        {"ab\x1A"
         "cd\n",
         {"ab"}},
        {"\x1A", {}},
        {"\r\r\r", {}},
        {std::string("a\0b\n", 4), {std::string("a\0b\n", 4)}},  // NUL is kept, users stop at it
        {"\n\n", {"\n", "\n"}},
    };
    for (const auto& c : cases) EXPECT_EQ(lines_of(c.stored), c.lines) << c.stored;
}

TEST(TextStream, LongLinesAreWholeAcrossBlocks) {
    const std::string longline(3 * stream_block_size + 17, 'x');
    std::string crlf;
    for (std::size_t i = 0; i < 200000; ++i) crlf += (i % 7 == 0) ? '\r' : 'y';
    const Lines got = lines_of(longline + "\r\n" + crlf + "\nz");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], longline + "\n");
    EXPECT_EQ(got[1].size(), 200000 - (200000 + 6) / 7 + 1);
    EXPECT_EQ(got[1].find('\r'), std::string::npos);
    EXPECT_EQ(got[2], "z");
}

// The bytes of a zeroed block past those delivered stay zero: a dictionary
// cut short by a 0x1A reads as zeros from there.
TEST(TextStream, ReadBytesStopsAtSubstitute) {
    const int fd = memory_file(std::string("\x01\r\n\x02\r\x03\x1A\x04", 8));
    TextReader in = make_reader(fd);
    char buf[16] = {};
    EXPECT_EQ(read_bytes(in, buf, 16), 4u);
    EXPECT_EQ(std::string(buf, 16), std::string("\x01\n\x02\x03", 4) + std::string(12, '\0'));
    EXPECT_EQ(read_bytes(in, buf, 16), 0u);
    ::close(fd);
}

// Reads of any size give the same logical bytes, with 0x0D squeezed out
// across the ends of the reads and a read cut short only at the end of the
// data.
TEST(TextStream, ReadBytesInPieces) {
    std::string raw;
    for (int i = 0; i < 200000; ++i) raw += i % 5 == 0 ? '\r' : char('a' + i % 26);
    std::string logical;
    for (char c : raw)
        if (c != '\r') logical += c;
    for (const std::size_t piece :
         {std::size_t(1), std::size_t(16), std::size_t(4097), std::size_t(70000), std::size_t(300000)}) {
        const int fd = memory_file(raw);
        TextReader in = make_reader(fd);
        std::string got;
        std::vector<char> buf(piece);
        for (;;) {
            const std::size_t n = read_bytes(in, buf.data(), piece);
            got.append(buf.data(), n);
            if (n < piece) break;
        }
        EXPECT_EQ(got, logical) << piece;
        EXPECT_EQ(in.error, 0);
        ::close(fd);
    }
    TextReader bad = make_reader(-1);
    char byte;
    EXPECT_EQ(read_bytes(bad, &byte, 1), 0u);
    EXPECT_EQ(bad.error, EBADF);
}

TEST(TextStream, WritingRule) {
    const int fd = memory_file("");
    TextWriter out = make_writer(fd);
    std::string big(stream_block_size * 2 + 5, '\n');
    write_text(out, "a\nb\r", 4);
    write_text(out, big);
    ASSERT_TRUE(flush(out));
    const std::string stored = read_whole_fd(fd);
    EXPECT_EQ(stored.substr(0, 5), "a\r\nb\r");
    EXPECT_EQ(stored.size(), 5 + 2 * big.size());
    ::close(fd);
}

// Space handed out for raw bytes is written out a block at a time, like
// every other write: the writer never holds more than a block and a line.
TEST(TextStream, RawSpaceDrainsAtABlock) {
    const int fd = memory_file("");
    TextWriter out = make_writer(fd);
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        const std::size_t n = 700 + i % 600;
        char* p = raw_space(out, n);
        ASSERT_NE(p, nullptr);
        std::memset(p, 'a' + i % 26, n);
        expected.append(n, char('a' + i % 26));
        ASSERT_LE(out.len, stream_block_size + n) << i;
    }
    EXPECT_EQ(raw_space(out, stream_block_size + 1), nullptr);
    ASSERT_TRUE(flush(out));
    EXPECT_EQ(read_whole_fd(fd), expected);
    ::close(fd);
}

TEST(TextStream, WriteFailureIsReported) {
    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    TextWriter out = make_writer(fd);
    write_text(out, std::string(10, 'x'));
    EXPECT_FALSE(flush(out));
    EXPECT_EQ(out.error, ENOSPC);
    ::close(fd);
}

TEST(TextStream, ReadErrorIsReported) {
    TextReader in = make_reader(-1);
    std::string line;
    EXPECT_FALSE(read_line(in, line));
    EXPECT_EQ(in.error, EBADF);
}

}  // namespace
