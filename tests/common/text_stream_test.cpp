// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/text_stream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>
#include <vector>

#include "tests/support/run_program.h"

using namespace glyphora;

namespace {

// The texts of the lines, each joined from its pieces; no piece is longer
// than the reader's buffer, which stays within two blocks.
std::vector<std::string> lines_of(const std::string& stored) {
    const int fd = memory_file(stored);
    TextReader in = make_reader(fd);
    std::vector<std::string> lines;
    LinePiece piece;
    while (next_piece(in, piece)) {
        if (piece.first) lines.emplace_back();
        lines.back().append(piece.begin, piece.end);
        EXPECT_LE(in.buf.size(), 2 * stream_block_size);
    }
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
        {std::string("a\0b\nc\n", 6), {"a", "c\n"}},  // a line's text ends at its first NUL
        {std::string("\0\0\n\0", 4), {"", ""}},
        {"\n\n", {"\n", "\n"}},
    };
    for (const auto& c : cases) EXPECT_EQ(lines_of(c.stored), c.lines) << c.stored;
}

TEST(TextStream, LongLinesComeInPieces) {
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

// A line built in place stays out of every write until it is whole, also
// when the block before it is written, and is dropped when the run fails;
// one taken back leaves the writer without it.
TEST(TextStream, PendingLineIsHeldBackAndDropped) {
    for (const std::string ending : {"ended", "dropped", "taken"}) {
        const int fd = memory_file("");
        TextWriter out = make_writer(fd);
        // Lines of a block and more, then the line begun, all built in place.
        std::string done;
        {
            LineInPlace w(out);
            while (done.size() <= stream_block_size) {
                const std::string line(97, char('a' + done.size() % 26));
                w.put(line.data(), line.size());
                w.end_line();
                done += line + "\r\n";
            }
            w.put("part", 4);
        }
        // Once a line has ended past half a block, the block before the
        // pending line is written: all but the line.
        EXPECT_EQ(read_whole_fd(fd), done.substr(0, read_whole_fd(fd).size()));
        EXPECT_GE(read_whole_fd(fd).size(), stream_block_size / 2);
        EXPECT_EQ(LineInPlace::pending(out), 4u);
        {
            LineInPlace w(out);
            EXPECT_EQ(w.len, 4u);
            w.put("ial", 3);
        }
        std::string rest = "partial\r\n";
        if (ending == "ended") LineInPlace::end_pending(out);
        if (ending == "dropped") {
            drop_pending(out);
            rest.clear();
        }
        if (ending == "taken") {
            char taken[8] = {};
            LineInPlace::take_line(out, taken);
            EXPECT_EQ(std::string(taken), "partial");
            write_text(out, "x\n");
            rest = "x\r\n";
        }
        EXPECT_EQ(LineInPlace::pending(out), 0u);
        ASSERT_TRUE(flush(out));
        EXPECT_EQ(read_whole_fd(fd), done + rest) << ending;
        ::close(fd);
    }
}

TEST(TextStream, WriteFailureIsReported) {
    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    TextWriter out = make_writer(fd);
    write_text(out, std::string(10, 'x'));
    EXPECT_FALSE(flush(out));
    EXPECT_EQ(out.error(), ENOSPC);
    ::close(fd);
}

TEST(TextStream, ReadErrorIsReported) {
    TextReader in = make_reader(-1);
    LinePiece piece;
    EXPECT_FALSE(next_piece(in, piece));
    EXPECT_EQ(in.error, EBADF);
}

// Bytes kept from the end of a piece come again at the start of the next,
// with at least as many new ones behind them, so that holding a token of
// any length costs reads in proportion to it; after a NUL the rest of the
// line is discarded without being held, and the last piece has a writable
// byte at its end.
TEST(TextStream, KeptBytesAndDiscardedTails) {
    std::string stored;
    for (int i = 0; i < 400000; ++i) stored += char('a' + i % 26);
    stored += std::string("\0", 1) + std::string(300000, 'z') + "\nend";
    const int fd = memory_file(stored);
    TextReader in = make_reader(fd);
    LinePiece piece;
    std::size_t keep = 0;
    std::string held;
    int pieces = 0;
    while (next_piece(in, piece, keep) && !piece.last) {
        const std::string got(piece.begin, piece.end);
        ASSERT_EQ(got.substr(0, held.size()), held);
        EXPECT_GE(got.size() - held.size(), std::max<std::size_t>(held.size(), 1));
        // Hold everything: the piece's bytes are one token so far.
        held = got;
        keep = held.size();
        ++pieces;
    }
    EXPECT_LT(pieces, 20);
    EXPECT_EQ(std::string(piece.begin, piece.end), stored.substr(0, 400000));
    *piece.end = 'x';  // the byte that ended the text is writable
    ASSERT_TRUE(next_piece(in, piece));
    EXPECT_TRUE(piece.first);
    std::string last_line(piece.begin, piece.end);
    while (!piece.last && next_piece(in, piece)) last_line.append(piece.begin, piece.end);
    EXPECT_TRUE(piece.last);
    EXPECT_EQ(last_line, "end");
    *piece.end = 'x';
    EXPECT_FALSE(next_piece(in, piece));
    ::close(fd);
}

// The data ends at the first 0x1A; whether anything but 0x1A stood behind
// it in its block is recorded, for the warning that the rest was not read.
TEST(TextStream, CutAtSubstitute) {
    const struct {
        std::string stored;
        bool cut;
    } cases[] = {
        {"ab\n", false}, {"ab\n\x1A", false}, {"ab\n\x1A\x1A\x1A", false}, {"ab\n\x1A\n", true}, {"a\x1A\x1A b", true},
    };
    for (const auto& c : cases) {
        const int fd = memory_file(c.stored);
        TextReader in = make_reader(fd);
        LinePiece piece;
        while (next_piece(in, piece)) {}
        EXPECT_EQ(in.cut_at_substitute, c.cut) << c.stored;
        ::close(fd);
    }
}

}  // namespace

// The short-line search that next_piece tries first, held to memchr on
// random blocks of 16 bytes, with a 0x0A at every place or none, among the
// bytes that a borrow through the word could mistake for it (0x0B, 0x8A,
// 0x09, 0x00, 0xFF).
TEST(TextStream, ShortLineSearchAgreesWithMemchr) {
    std::mt19937 rng(5);
    const char near[] = {'\x0B', '\x8A', '\x09', '\x00', '\xFF', 'a', '\x0A'};
    int found = 0;
    for (int round = 0; round < 20000; ++round) {
        char block[16];
        for (char& b : block) b = near[rng() % (round % 2 ? 6 : 7)];
        if (round % 4 == 1) block[rng() % 16] = '\n';
        char* const want = static_cast<char*>(std::memchr(block, '\n', sizeof block));
        ASSERT_EQ(glyphora::line_end_in_16(block), want) << round;
        found += want != nullptr;
    }
    EXPECT_GT(found, 5000);
}
