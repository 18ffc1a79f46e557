// SPDX-License-Identifier: GPL-3.0-or-later
// The text-mode stream rule that every byte stream of the suite follows:
// reading drops every 0x0D and ends the data at the first 0x1A; writing
// stores each 0x0A as 0x0D 0x0A. Both sides work in large blocks.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace glyphora {

inline constexpr std::size_t stream_block_size = 64 * 1024;

// A block of bytes that are not set when it grows: a large buffer costs
// only the pages that are used.
struct ByteBuffer {
    std::unique_ptr<char[]> bytes;
    std::size_t length = 0;

    char* data() { return bytes.get(); }
    const char* data() const { return bytes.get(); }
    std::size_t size() const { return length; }
    char& operator[](std::size_t i) { return bytes[i]; }
    // Makes the block at least n bytes long, keeping what it holds.
    void resize(std::size_t n);
};

struct TextReader {
    int fd = -1;
    ByteBuffer buf;       // logical bytes, the rule already applied
    std::size_t pos = 0;  // first unread byte of buf
    std::size_t end = 0;  // one past the last logical byte of buf
    bool at_end = false;  // real end of file, a 0x1A, or a read error
    int error = 0;        // errno of a failed read, 0 if none
    // The data ended at a 0x1A that had bytes other than 0x1A behind it in
    // the block that held it: something was left unread.
    bool cut_at_substitute = false;
    bool in_line = false;     // the last piece delivered did not end its line
    bool discarding = false;  // the rest of a line whose text ended at a NUL
    // The first NUL of the unread data, searched once for each block rather
    // than once for each line: [pos, nul) holds no NUL byte, and nul is end
    // or the place of one (see next_piece).
    std::size_t nul = 0;
    // Bytes as they stand, without the rule: for the UTF-8 files of other
    // programs, where a 0x0D, a 0x1A or a NUL is a byte like any other.
    bool raw = false;
    // The last line next_piece found whole was shorter than 16 bytes.
    bool short_lines = true;
};

TextReader make_reader(int fd);
TextReader make_raw_reader(int fd);

// Up to n logical bytes into dst; fewer only at the end of the data.
// The rest of dst is left as it was.
std::size_t read_bytes(TextReader& in, void* dst, std::size_t n);

// A line is read in pieces, views into the reader's own buffer, so that a
// line of any length costs no more memory than a block and what its reader
// chooses to hold. A line's text is its bytes up to and including its 0x0A,
// or up to its first NUL byte, or up to the end of the data: the NUL and
// everything behind it up to the 0x0A are discarded as they are read.
struct LinePiece {
    char* begin;
    char* end;
    bool first;  // the piece begins a line
    bool last;   // the piece ends the line's text
};

// The next piece: of the current line while it has not ended, else the
// first piece of the next line. keep asks for the last bytes of the
// previous piece (of an unfinished line) again, at the start of this one:
// a token cut by the end of a piece is held that way, and its bytes are
// delivered again with at least as many new ones behind them. The bytes
// may be changed in place; a last piece has one writable byte at its end.
// A piece stays valid until the next call. False at the end of the data,
// and after a read error (in.error tells which) with nothing delivered.
bool next_piece_slow(TextReader& in, LinePiece& piece, std::size_t keep);

// The first 0x0A of the 16 bytes at p, or null: two words tested at once
// for the byte, the lowest byte that holds it first (the borrow of the
// test reaches only the bytes above it). Little-endian machines only.
inline char* line_end_in_16(char* p) {
    constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    for (int half = 0; half < 2; ++half) {
        std::uint64_t w;
        std::memcpy(&w, p + 8 * half, 8);
        w ^= ones * '\n';
        if (const std::uint64_t hit = (w - ones) & ~w & highs; hit != 0)
            return p + 8 * half + std::countr_zero(hit) / 8;
    }
    return nullptr;
}

// The common case inline: a whole line, beginning where the last one ended,
// that lies before the first NUL of the unread bytes. The text loops take
// lines of a few dozen bytes, and the call and the cases that the general
// path weighs were a tenth of their time.
[[gnu::always_inline]] inline bool next_piece(TextReader& in, LinePiece& piece, std::size_t keep = 0) {
    if (!in.in_line && !in.discarding && in.pos < in.nul) {
        char* const start = in.buf.data() + in.pos;
        const std::size_t avail = in.nul - in.pos;
        // A short line (one key) is found without a call, where the last
        // line was short too: longer lines go to memchr straight away.
        char* nl = nullptr;
        std::size_t searched = 0;
        if (std::endian::native == std::endian::little && in.short_lines && avail >= 16) {
            nl = line_end_in_16(start);
            searched = 16;
        }
        if (nl == nullptr) nl = static_cast<char*>(std::memchr(start + searched, '\n', avail - searched));
        assert(nl == std::memchr(start, '\n', avail));
        if (nl != nullptr) {
            in.short_lines = nl - start < 16;
            assert(in.raw || std::memchr(start, '\0', static_cast<std::size_t>(nl - start)) == nullptr);
            piece = {start, nl + 1, true, true};
            in.pos = static_cast<std::size_t>(nl + 1 - in.buf.data());
            return true;
        }
    }
    return next_piece_slow(in, piece, keep);
}

// A writer keeps its buffer to itself; lines are handed to it whole
// (write_text, write_raw), or built in its buffer through LineInPlace.
class TextWriter {
public:
    TextWriter() = default;
    explicit TextWriter(int fd);
    int error() const { return error_; }  // errno of the first failed write, 0 if none

private:
    friend class LineInPlace;
    friend void write_text(TextWriter&, const void*, std::size_t);
    friend void write_raw(TextWriter&, const void*, std::size_t);
    friend void drop_pending(TextWriter&);
    friend bool flush(TextWriter&);
    friend void drain(TextWriter&);
    friend void append_raw(TextWriter&, const char*, std::size_t);
    friend void write_all(TextWriter&, const char*, std::size_t);

    int fd_ = -1;
    ByteBuffer buf_;
    std::size_t len_ = 0;
    int error_ = 0;  // later writes are dropped
    // The last bytes of the buffer that are a line still being built in
    // place: kept back when the buffer is written, and dropped when a run
    // ends on a fatal condition (drop_pending), as a line built apart would
    // be lost.
    std::size_t pending_ = 0;
};

inline TextWriter make_writer(int fd) { return TextWriter(fd); }

// Writes what the buffer holds but the pending line, which moves to the
// buffer's start.
void drain(TextWriter& out);

void write_text(TextWriter& out, const void* data, std::size_t n);
inline void write_text(TextWriter& out, const std::string& s) { write_text(out, s.data(), s.size()); }

// Writes bytes that the caller knows hold no 0x0A, without looking for one.
void write_raw(TextWriter& out, const void* data, std::size_t n);

// Writes a line of n bytes that holds no 0x0A, and its line end as the
// rule stores it (CR LF), which goes into the two bytes after the line: the
// caller's room.
inline void write_clean_line(TextWriter& out, char* line, std::size_t n) {
    line[n] = '\r';
    line[n + 1] = '\n';
    write_raw(out, line, n + 2);
}

// Writes bytes as they stand, each 0x0A as a bare 0x0A: for the UTF-8 files
// of other programs, whose lines end in LF.
inline void write_lf_text(TextWriter& out, const std::string& s) { write_raw(out, s.data(), s.size()); }

// The pieces of a line of such a file, one after another, as write_lf_text
// writes each: for the loops that would otherwise join them apart.
inline void write_lf_pieces(TextWriter& out, std::initializer_list<std::string_view> pieces) {
    for (const std::string_view p : pieces) write_raw(out, p.data(), p.size());
}

// Lines built straight in the writer's buffer, for the loops that would
// otherwise build each line apart and copy it. The bytes put there hold no
// 0x0A but in the CR LF that end_line writes. The line not yet ended is the
// writer's pending line: held back when the buffer is written, dropped
// when the run fails, taken back by take_line (to go on apart), or ended
// by a later LineInPlace.
//
// Room: p has more than a block of room behind it when the LineInPlace is
// made, and again after each end_line that finds half a block filled; one
// step between them (a line's worth of bytes and its end, or a piece of
// input) must stay below half a block.
class LineInPlace {
public:
    // Inline, as the key loops make one for each key they answer.
    [[gnu::always_inline]] explicit LineInPlace(TextWriter& out) : len(out.pending_), out_(out) {
        if (out.len_ >= stream_block_size) drain(out);
        assert(out.buf_.size() - out.len_ > stream_block_size);
        p = out.buf_.data() + out.len_;
        refill_ = p + stream_block_size / 2;
    }
    // What is put stays in the writer; the unended line as its pending line.
    ~LineInPlace() {
        out_.len_ = static_cast<std::size_t>(p - out_.buf_.data());
        out_.pending_ = len;
    }
    LineInPlace(const LineInPlace&) = delete;
    LineInPlace& operator=(const LineInPlace&) = delete;

    char* p = nullptr;  // where the next byte goes
    std::size_t len;    // bytes of the unended line, those of earlier LineInPlaces included

    void put(const char* bytes, std::size_t n) {
        std::memcpy(p, bytes, n);
        p += n;
        len += n;
    }
    // Ends the line with CR LF; it is written with the buffer from then on.
    [[gnu::always_inline]] void end_line() {
        *p++ = '\r';
        *p++ = '\n';
        len = 0;
        if (p >= refill_) renew();
    }

    // The bytes of the writer's pending line, moved out of it to into (room
    // for pending(out) bytes): the writer is left without a pending line.
    static void take_line(TextWriter& out, char* into);
    // Ends the writer's pending line, if there is one, with CR LF: in the
    // buffer's room where it has room, as it most often has. Inline: the
    // key loops end every line so.
    static void end_pending(TextWriter& out) {
        if (out.pending_ == 0) return;
        out.pending_ = 0;
        if (out.len_ + 2 < out.buf_.size()) {
            out.buf_[out.len_] = '\r';
            out.buf_[out.len_ + 1] = '\n';
            out.len_ += 2;
            return;
        }
        write_raw(out, "\r\n", 2);
    }
    static std::size_t pending(const TextWriter& out) { return out.pending_; }

    // One whole line at a time, for a writer that decides only at its end
    // whether the line is written: the line is built at free_space (more
    // than a block of room), and end_line_at(out, end) puts its CR LF at end
    // and counts it written. Nothing is pending meanwhile; a line never
    // ended is never written.
    static char* free_space(TextWriter& out) {
        assert(out.pending_ == 0);
        if (out.len_ >= stream_block_size) drain(out);
        return out.buf_.data() + out.len_;
    }
    static void end_line_at(TextWriter& out, char* end) {
        end[0] = '\r';
        end[1] = '\n';
        out.len_ = static_cast<std::size_t>(end + 2 - out.buf_.data());
        assert(out.len_ < out.buf_.size());
    }

private:
    // After a line end half a block on: hands what is put to the writer,
    // which writes it once a block is held, and takes the free space again.
    void renew();
    TextWriter& out_;
    const char* refill_ = nullptr;
};

// Drops the pending bytes of a line left unfinished.
void drop_pending(TextWriter& out);

// Writes what is buffered; false if any write so far failed.
bool flush(TextWriter& out);

}  // namespace glyphora
