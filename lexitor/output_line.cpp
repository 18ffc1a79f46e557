#include "output_line.h"

#include "options.h"

namespace glyphora::lexitor {

namespace {

void write_line(OutputLine& line) {
    line.text.push_back('\n');
    write_text(*line.out, line.text);
    line.text.clear();
}

bool text_mode(int mode) { return mode == mode_gb || mode == mode_big5; }

}  // namespace

void put_candidate(OutputLine& line, int i, int in_mode, int out_mode, std::string_view token, CharIndex c,
                   std::string_view code) {
    if (i == 0 && !text_mode(in_mode)) line.text.append(token);
    const BytePair pair = line.base == 2 ? big5_bytes(c, line.hz_display ? Big5Layout::hk : Big5Layout::eten)
                                         : gb_bytes(c);
    if (line.hz_display && line.base != 2) {
        const char frame[6] = {'~', '{', static_cast<char>(pair.lead & 0x7F), static_cast<char>(pair.trail & 0x7F),
                               '~', '}'};
        line.text.append(frame, 6);
    } else {
        line.text.push_back(static_cast<char>(pair.lead));
        line.text.push_back(static_cast<char>(pair.trail));
    }
    if (!text_mode(out_mode)) line.text.append(code);
    line.text.push_back(' ');
    if (line.text.size() >= output_line_limit) write_line(line);
}

void end_line(OutputLine& line) {
    if (!line.text.empty()) write_line(line);
}

}  // namespace glyphora::lexitor
