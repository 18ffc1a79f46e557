#include "output_line.h"

#include <algorithm>
#include <cstring>

#include "options.h"

namespace glyphora::lexitor {

void write_line(OutputLine& line) {
    line.buf[line.len++] = '\n';
    write_text(*line.out, line.buf.data(), line.len);
    line.len = 0;
}


void prepare_output_line(OutputLine& line, TextWriter& out, std::uint8_t base, bool hz_display) {
    line.out = &out;
    line.base = base;
    line.hz_display = hz_display;
    const int count = base == 2 ? big5_slot_count : gb_slot_count;
    line.glyphs.assign(count, Glyph{});
    for (int i = 0; i < count; ++i) {
        Glyph& g = line.glyphs[i];
        const auto c = static_cast<CharIndex>(i);
        const BytePair pair = base == 2 ? big5_bytes(c, hz_display ? Big5Layout::hk : Big5Layout::eten) : gb_bytes(c);
        if (hz_display && base != 2) {
            // Every character in a section of its own.
            const char frame[6] = {'~', '{', static_cast<char>(pair.lead & 0x7F),
                                   static_cast<char>(pair.trail & 0x7F), '~', '}'};
            std::memcpy(g.bytes, frame, 6);
            g.len = 6;
        } else {
            g.bytes[0] = static_cast<char>(pair.lead);
            g.bytes[1] = static_cast<char>(pair.trail);
            g.len = 2;
        }
    }
}

void end_line(OutputLine& line) {
    if (line.len > 0) write_line(line);
}

}  // namespace glyphora::lexitor
