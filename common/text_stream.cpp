// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/text_stream.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace glyphora {

void ByteBuffer::resize(std::size_t n) {
    if (n > length) {
        // Grow by at least half again, so that a long line costs few copies.
        const std::size_t grown = std::max(n, length + length / 2);
        std::unique_ptr<char[]> more(new char[grown]);
        if (length > 0) std::memcpy(more.get(), bytes.get(), length);
        bytes = std::move(more);
        length = grown;
    }
}

TextReader make_reader(int fd) {
    TextReader in;
    in.fd = fd;
    in.buf.resize(stream_block_size);
    return in;
}

TextReader make_raw_reader(int fd) {
    TextReader in = make_reader(fd);
    in.raw = true;
    return in;
}

namespace {

// Applies the reading rule to data[from, end): cuts at the first 0x1A and
// squeezes out every 0x0D. Returns the new end.
std::size_t apply_read_rule(TextReader& in, char* data, std::size_t from, std::size_t end) {
    if (void* sub = std::memchr(data + from, 0x1A, end - from)) {
        const std::size_t at = static_cast<std::size_t>(static_cast<char*>(sub) - data);
        for (std::size_t i = at + 1; i < end && !in.cut_at_substitute; ++i) {
            in.cut_at_substitute = data[i] != 0x1A;
        }
        end = at;
        in.at_end = true;
    }
    char* cr = static_cast<char*>(std::memchr(data + from, 0x0D, end - from));
    if (cr == nullptr) {
        return end;
    }
    char* w = cr;
    const char* r = cr + 1;
    const char* stop = data + end;
    while (r < stop) {
        const char* next = static_cast<const char*>(std::memchr(r, 0x0D, stop - r));
        const char* chunk_end = next ? next : stop;
        std::memmove(w, r, chunk_end - r);
        w += chunk_end - r;
        r = next ? next + 1 : stop;
    }
    return static_cast<std::size_t>(w - data);
}

// Refills the buffer after the unread bytes; false when nothing more comes.
bool fill(TextReader& in) {
    if (in.pos > 0) {
        std::memmove(in.buf.data(), in.buf.data() + in.pos, in.end - in.pos);
        in.end -= in.pos;
        in.nul = in.nul > in.pos ? in.nul - in.pos : 0;
        in.pos = 0;
    }
    while (!in.at_end) {
        if (in.buf.size() - in.end < stream_block_size / 2) {
            in.buf.resize(in.end + stream_block_size);
        }
        const ssize_t got = ::read(in.fd, in.buf.data() + in.end, in.buf.size() - in.end);
        if (got < 0) {
            if (errno == EINTR) continue;
            in.error = errno;
            in.at_end = true;
            break;
        }
        if (got == 0) {
            in.at_end = true;
            break;
        }
        const std::size_t old_end = in.end;
        in.end = in.raw ? old_end + static_cast<std::size_t>(got)
                        : apply_read_rule(in, in.buf.data(), old_end, old_end + static_cast<std::size_t>(got));
        if (in.end > old_end) return true;
    }
    return false;
}

}  // namespace

std::size_t read_bytes(TextReader& in, void* dst, std::size_t n) {
    char* out = static_cast<char*>(dst);
    std::size_t done = 0;
    while (done < n) {
        if (in.pos == in.end && !fill(in)) break;
        const std::size_t take = std::min(n - done, in.end - in.pos);
        std::memcpy(out + done, in.buf.data() + in.pos, take);
        in.pos += take;
        done += take;
    }
    return done;
}

namespace {

// The place of the first NUL at or after pos, or end. The search goes on
// from where the last one stopped: bytes before in.nul hold none. Kept bytes
// were delivered in a piece, which never holds a NUL, so they keep that true
// when pos moves back over them.
std::size_t first_nul(TextReader& in) {
    if (in.raw) return in.nul = in.end;  // a NUL ends no line
    if (in.nul < in.pos) in.nul = in.pos;
    if (in.nul < in.end && in.buf[in.nul] != '\0') {
        const void* nul = std::memchr(in.buf.data() + in.nul, '\0', in.end - in.nul);
        in.nul = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - in.buf.data()) : in.end;
    }
    assert(in.nul == in.end || in.buf[in.nul] == '\0');
    assert(std::memchr(in.buf.data() + in.pos, '\0', in.nul - in.pos) == nullptr);
    return in.nul;
}

}  // namespace

bool next_piece_slow(TextReader& in, LinePiece& piece, std::size_t keep) {
    if (!in.in_line) keep = 0;
    piece.first = !in.in_line;
    if (in.discarding) {
        // The rest of a line whose text ended at a NUL, up to its 0x0A.
        for (;;) {
            const char* data = in.buf.data();
            if (const void* nl = std::memchr(data + in.pos, '\n', in.end - in.pos)) {
                in.pos = static_cast<std::size_t>(static_cast<const char*>(nl) - data) + 1;
                break;
            }
            in.pos = in.end;
            if (!fill(in)) break;
        }
        in.discarding = false;
        if (in.error != 0) return false;
    }
    if (keep > 0) in.pos = in.end - keep;
    // Bytes after pos already known to hold neither a 0x0A nor a NUL.
    std::size_t searched = keep;
    for (;;) {
        char* const start = in.buf.data() + in.pos;
        const std::size_t avail = in.end - in.pos;
        char* const scan_end = in.buf.data() + in.end;
        char* nl = static_cast<char*>(std::memchr(start + searched, '\n', avail - searched));
        char* const text_stop = nl ? nl : scan_end;
        char* const nul = in.buf.data() + first_nul(in);
        if (nul < text_stop) {
            piece = {start, nul, piece.first, true};
            in.pos = static_cast<std::size_t>(nul - in.buf.data()) + 1;
            in.discarding = true;
            in.in_line = false;
            return true;
        }
        if (nl != nullptr) {
            piece = {start, nl + 1, piece.first, true};
            in.pos = static_cast<std::size_t>(nl + 1 - in.buf.data());
            in.in_line = false;
            return true;
        }
        // Part of a line: delivered once it adds at least as many bytes as
        // were kept, so that a held token costs reads in proportion to it.
        if (avail > 0 && avail - keep >= std::max<std::size_t>(keep, 1)) {
            piece = {start, scan_end, piece.first, false};
            in.pos = in.end;
            in.in_line = true;
            return true;
        }
        searched = avail;
        if (!fill(in)) {
            if (in.error != 0) return false;
            if (in.end == in.pos && !in.in_line) return false;
            // The last line, without a 0x0A: its spare byte is the one behind it.
            if (in.end == in.buf.size()) in.buf.resize(in.buf.size() + 1);
            piece = {in.buf.data() + in.pos, in.buf.data() + in.end, piece.first, true};
            in.pos = in.end;
            in.in_line = false;
            return true;
        }
    }
}

TextWriter::TextWriter(int fd) : fd_(fd) { buf_.resize(2 * stream_block_size); }

void write_all(TextWriter& out, const char* data, std::size_t n) {
    while (n > 0 && out.error_ == 0) {
        const ssize_t put = ::write(out.fd_, data, n);
        if (put < 0) {
            if (errno == EINTR) continue;
            out.error_ = errno;
            return;
        }
        data += put;
        n -= static_cast<std::size_t>(put);
    }
}

void drain(TextWriter& out) {
    assert(out.pending_ <= out.len_);
    write_all(out, out.buf_.data(), out.len_ - out.pending_);
    std::memmove(out.buf_.data(), out.buf_.data() + out.len_ - out.pending_, out.pending_);
    out.len_ = out.pending_;
}

// Room for at least one byte more than needed, so a 0x0D 0x0A pair always fits.
void append_raw(TextWriter& out, const char* data, std::size_t n) {
    while (n > 0) {
        if (out.len_ + 1 >= out.buf_.size()) drain(out);
        const std::size_t take = std::min(n, out.buf_.size() - out.len_ - 1);
        std::memcpy(out.buf_.data() + out.len_, data, take);
        out.len_ += take;
        data += take;
        n -= take;
    }
}

void write_text(TextWriter& out, const void* data, std::size_t n) {
    if (out.error_ != 0) return;
    assert(out.pending_ == 0);  // a line in place is ended or taken back first
    const char* p = static_cast<const char*>(data);
    const char* stop = p + n;
    while (p < stop) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', stop - p));
        if (nl == nullptr) {
            append_raw(out, p, stop - p);
            break;
        }
        append_raw(out, p, nl - p);
        if (out.len_ + 2 > out.buf_.size()) drain(out);
        out.buf_[out.len_++] = '\r';
        out.buf_[out.len_++] = '\n';
        p = nl + 1;
    }
    if (out.len_ >= stream_block_size) drain(out);
}

void write_raw(TextWriter& out, const void* data, std::size_t n) {
    if (out.error_ != 0) return;
    assert(out.pending_ == 0);
    append_raw(out, static_cast<const char*>(data), n);
    if (out.len_ >= stream_block_size) drain(out);
}

void LineInPlace::renew() {
    out_.len_ = static_cast<std::size_t>(p - out_.buf_.data());
    out_.pending_ = 0;
    if (out_.len_ >= stream_block_size) drain(out_);
    assert(out_.buf_.size() - out_.len_ > stream_block_size);
    p = out_.buf_.data() + out_.len_;
    refill_ = p + stream_block_size / 2;
}

void LineInPlace::take_line(TextWriter& out, char* into) {
    assert(out.pending_ <= out.len_);
    std::memcpy(into, out.buf_.data() + out.len_ - out.pending_, out.pending_);
    out.len_ -= out.pending_;
    out.pending_ = 0;
}

void drop_pending(TextWriter& out) {
    out.len_ -= out.pending_;
    out.pending_ = 0;
}

bool flush(TextWriter& out) {
    out.pending_ = 0;
    if (out.error_ == 0) drain(out);
    out.len_ = 0;
    return out.error_ == 0;
}

}  // namespace glyphora
