// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/table_format.h"

#include <cstdio>
#include <string_view>

namespace glyphora {

std::string compile_command(const CharSet& set, int width, std::uint8_t wildkey) {
    std::string cmd = set.id == CharSetId::gb2312    ? "tabulon -mg"
                      : set.id == CharSetId::big5_hk ? "tabulon -mh"
                                                     : "tabulon -mb";
    cmd += " -k" + std::to_string(width) + " ";
    const std::uint8_t w = wildkey;
    const std::string_view safe = "%+,-./:=@^_";
    if (w == 0) {
        cmd += "-w";
    } else if ((w >= '0' && w <= '9') || (w >= 'A' && w <= 'Z') || (w >= 'a' && w <= 'z') ||
               safe.find(static_cast<char>(w)) != std::string_view::npos) {
        cmd += "-w" + std::string(1, static_cast<char>(w));
    } else if (w == '\'') {
        cmd += "\"-w'\"";
    } else if (w > 0x20 && w < 0x7F) {
        cmd += "'-w" + std::string(1, static_cast<char>(w)) + "'";
    } else {
        char octal[8];
        std::snprintf(octal, sizeof octal, "%03o", w);
        cmd += std::string("\"-w$(printf '\\") + octal + "')\"";
    }
    return cmd;
}

}  // namespace glyphora
