// SPDX-License-Identifier: GPL-3.0-or-later
// The text-mode stream rule that every byte stream of the suite follows:
// reading drops every 0x0D and ends the data at the first 0x1A; writing
// stores each 0x0A as 0x0D 0x0A. Both sides work in large blocks.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstring>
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
};

TextReader make_reader(int fd);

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

// The common case inline: a whole line, beginning where the last one ended,
// that lies before the first NUL of the unread bytes. The text loops take
// lines of a few dozen bytes, and the call and the cases that the general
// path weighs were a tenth of their time.
inline bool next_piece(TextReader& in, LinePiece& piece, std::size_t keep = 0) {
    if (!in.in_line && !in.discarding && in.pos < in.nul) {
        char* const start = in.buf.data() + in.pos;
        if (char* const nl = static_cast<char*>(std::memchr(start, '\n', in.nul - in.pos))) {
            assert(std::memchr(start, '\0', static_cast<std::size_t>(nl - start)) == nullptr);
            piece = {start, nl + 1, true, true};
            in.pos = static_cast<std::size_t>(nl + 1 - in.buf.data());
            return true;
        }
    }
    return next_piece_slow(in, piece, keep);
}

struct TextWriter {
    int fd = -1;
    ByteBuffer buf;
    std::size_t len = 0;
    int error = 0;  // errno of the first failed write; later writes are dropped
    // The last bytes of the buffer that are a line still being built in
    // place: kept back when the buffer is written, and dropped when a run
    // ends on a fatal condition (drop_pending), as a line built apart would
    // be lost.
    std::size_t pending = 0;
};

TextWriter make_writer(int fd);

void write_text(TextWriter& out, const void* data, std::size_t n);
inline void write_text(TextWriter& out, const std::string& s) { write_text(out, s.data(), s.size()); }

// Writes bytes that the caller knows hold no 0x0A, without looking for one.
void write_raw(TextWriter& out, const void* data, std::size_t n);

// Writes bytes as they stand, each 0x0A as a bare 0x0A: for the UTF-8 files
// of other programs, whose lines end in LF.
inline void write_lf_text(TextWriter& out, const std::string& s) { write_raw(out, s.data(), s.size()); }

// Room for n bytes that the caller knows hold no 0x0A, to be filled in
// place: the next n bytes of the output. Null when n is too large for the
// buffer (more than a block); the caller then writes with write_raw.
char* raw_space(TextWriter& out, std::size_t n);

// For loops that fill the output in place: the first free byte of the
// buffer, after writing what is buffered once a block or more is. More
// than a block of room follows it; the caller sets out.len past what it
// wrote, holding no 0x0A but in CR LF, and asks again before it has written
// a block.
char* free_space(TextWriter& out);

// Drops the pending bytes of a line left unfinished.
void drop_pending(TextWriter& out);

// Writes what is buffered; false if any write so far failed.
bool flush(TextWriter& out);

}  // namespace glyphora
