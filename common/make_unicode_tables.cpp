// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: writes the Unicode code point of every character of GB
// 2312, Big5, GBK and Big5-HKSCS, by index, and of every other code of the
// code spaces of the first two that names a character (the symbols, which
// have no slot), as C++ arrays. The mappings come from the iconv
// program: each character's code on a line of its own goes through
// `iconv -c -t UTF-32BE` once for each set, so a code iconv cannot convert
// leaves its line empty and every other line keeps its place.
//   make_unicode_tables ICONV OUTPUT
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/char_sets.h"

namespace {

// The code points of the codes, in order; 0 where iconv gives none, or
// only a private-use code point, which names no character a peer knows.
std::vector<std::uint32_t> convert(const std::string& iconv, const char* charset,
                                   const std::vector<glyphora::BytePair>& codes, const std::string& scratch) {
    {
        std::ofstream in(scratch + ".in", std::ios::binary);
        for (const auto& b : codes) in << char(b.lead) << char(b.trail) << '\n';
    }
    const std::string cmd =
        "'" + iconv + "' -c -f " + charset + " -t UTF-32BE < '" + scratch + ".in' > '" + scratch + ".out' 2>/dev/null";
    // iconv -c reports the codes it dropped with exit status 1.
    const int status = std::system(cmd.c_str());
    if (status == -1) std::exit(2);
    std::ifstream out(scratch + ".out", std::ios::binary);
    std::stringstream bytes;
    bytes << out.rdbuf();
    const std::string utf32 = bytes.str();
    std::vector<std::uint32_t> points;
    std::uint32_t line_point = 0;
    int line_count = 0;
    for (std::size_t i = 0; i + 4 <= utf32.size(); i += 4) {
        const std::uint32_t cp = std::uint32_t(std::uint8_t(utf32[i])) << 24 |
                                 std::uint32_t(std::uint8_t(utf32[i + 1])) << 16 |
                                 std::uint32_t(std::uint8_t(utf32[i + 2])) << 8 | std::uint8_t(utf32[i + 3]);
        if (cp == '\n') {
            const bool private_use = line_point >= 0xE000 && line_point <= 0xF8FF;
            points.push_back(line_count == 1 && line_point >= 0x80 && !private_use ? line_point : 0);
            line_point = 0;
            line_count = 0;
        } else {
            line_point = cp;
            ++line_count;
        }
    }
    if (points.size() != codes.size()) {
        std::fprintf(stderr, "make_unicode_tables: iconv gave %zu lines for %zu %s codes\n", points.size(),
                     codes.size(), charset);
        std::exit(1);
    }
    return points;
}

// The codes of a two-byte code space that are no slot of the set: leads
// from first_lead to 0xFE, trails from the list.
std::vector<glyphora::BytePair> other_codes(int first_lead, const std::vector<int>& trails,
                                            const std::vector<glyphora::BytePair>& slots) {
    std::vector<bool> slot(0x10000, false);
    for (const auto& b : slots) slot[b.lead * 256 + b.trail] = true;
    std::vector<glyphora::BytePair> codes;
    for (int lead = first_lead; lead <= 0xFE; ++lead) {
        for (const int trail : trails) {
            if (!slot[lead * 256 + trail]) codes.push_back({std::uint8_t(lead), std::uint8_t(trail)});
        }
    }
    return codes;
}

// Where two slots of a set map to one code point, the one iconv writes for
// it is the code that text in the set holds: the pairs of such a code
// point and that slot's index.
std::vector<std::uint32_t> preferred(const std::string& iconv, const char* charset, const glyphora::CharSet& set,
                                     const std::vector<std::uint32_t>& points, const std::string& scratch) {
    std::vector<int> seen(0x110000, 0);
    for (const std::uint32_t cp : points)
        if (cp != 0) ++seen[cp];
    std::vector<std::uint32_t> shared;
    for (std::uint32_t cp = 0; cp < seen.size(); ++cp)
        if (seen[cp] > 1) shared.push_back(cp);
    std::vector<std::uint32_t> pairs;
    if (shared.empty()) return pairs;
    // One run of iconv a code point: they are few (8 in Big5-HKSCS).
    for (const std::uint32_t cp : shared) {
        const char b[4] = {char(cp >> 24), char(cp >> 16), char(cp >> 8), char(cp)};
        {
            std::ofstream in(scratch + ".in", std::ios::binary);
            in.write(b, 4);
        }
        const std::string cmd =
            "'" + iconv + "' -f UTF-32BE -t " + charset + " < '" + scratch + ".in' > '" + scratch + ".out' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0) continue;
        std::ifstream out(scratch + ".out", std::ios::binary);
        std::stringstream bytes;
        bytes << out.rdbuf();
        const std::string code = bytes.str();
        if (code.size() != 2) continue;
        const int index = glyphora::index_of(set, std::uint8_t(code[0]), std::uint8_t(code[1]));
        if (index < 0 || index >= set.slot_count || points[std::size_t(index)] != cp) continue;
        pairs.push_back(cp);
        pairs.push_back(std::uint32_t(index));
    }
    return pairs;
}

// Only the code points: a symbol is known by being in the set, not by its
// code.
std::vector<std::uint32_t> present(const std::vector<std::uint32_t>& points) {
    std::vector<std::uint32_t> kept;
    for (const std::uint32_t cp : points)
        if (cp != 0) kept.push_back(cp);
    return kept;
}

void write_array(std::ofstream& out, const char* name, const std::vector<std::uint32_t>& points) {
    out << "inline constexpr std::uint32_t " << name << "[" << points.size() << "] = {";
    for (std::size_t i = 0; i < points.size(); ++i)
        out << (i % 8 == 0 ? "\n    " : " ") << "0x" << std::hex << points[i] << ",";
    out << std::dec << "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string iconv = argv[1], output = argv[2];
    std::vector<glyphora::BytePair> gb, big5;
    for (int i = 0; i < glyphora::gb_slot_count; ++i) gb.push_back(glyphora::gb_bytes(glyphora::CharIndex(i)));
    for (int i = 0; i < glyphora::big5_slot_count; ++i) {
        big5.push_back(glyphora::big5_bytes(glyphora::CharIndex(i), glyphora::Big5Layout::eten));
    }
    std::vector<glyphora::BytePair> gbk, hkscs;
    for (int i = 0; i < glyphora::gbk_set.slot_count; ++i) gbk.push_back(code_space_bytes(glyphora::gbk_set.space, i));
    for (int i = 0; i < glyphora::big5_hkscs_set.slot_count; ++i) {
        hkscs.push_back(code_space_bytes(glyphora::big5_hkscs_set.space, i));
    }
    const std::vector<std::uint32_t> gb_points = convert(iconv, "GB2312", gb, output);
    // Four HKSCS codes name a letter and a combining mark, two code points:
    // no one character, so they are left without one.
    const std::vector<std::uint32_t> gbk_points = convert(iconv, "GBK", gbk, output);
    const std::vector<std::uint32_t> hkscs_points = convert(iconv, "BIG5-HKSCS", hkscs, output);
    const std::vector<std::uint32_t> big5_points = convert(iconv, "BIG5", big5, output);
    std::vector<int> gb_trails, big5_trails;
    for (int t = 0xA1; t <= 0xFE; ++t) gb_trails.push_back(t);
    for (int t = 0x40; t <= 0x7E; ++t) big5_trails.push_back(t);
    big5_trails.insert(big5_trails.end(), gb_trails.begin(), gb_trails.end());
    const std::vector<std::uint32_t> gb_symbols =
        present(convert(iconv, "GB2312", other_codes(0xA1, gb_trails, gb), output));
    const std::vector<std::uint32_t> big5_symbols =
        present(convert(iconv, "BIG5", other_codes(0x81, big5_trails, big5), output));
    std::remove((output + ".in").c_str());
    std::remove((output + ".out").c_str());
    std::ofstream out(output);
    out << "// Generated by make_unicode_tables from the iconv program's GB2312, BIG5, GBK and BIG5-HKSCS\n"
           "// mappings: the code point of each character by index, 0 for none; then\n"
           "// those of the other codes of each code space that name a character.\n";
    write_array(out, "gb2312_unicode", gb_points);
    write_array(out, "big5_unicode", big5_points);
    write_array(out, "gbk_unicode", gbk_points);
    write_array(out, "big5_hkscs_unicode", hkscs_points);
    // Each set's array is one element longer than its pairs, so that none is
    // empty.
    std::vector<std::uint32_t> gbk_preferred = preferred(iconv, "GBK", glyphora::gbk_set, gbk_points, output);
    std::vector<std::uint32_t> hkscs_preferred =
        preferred(iconv, "BIG5-HKSCS", glyphora::big5_hkscs_set, hkscs_points, output);
    gbk_preferred.push_back(0);
    hkscs_preferred.push_back(0);
    write_array(out, "gbk_preferred", gbk_preferred);
    write_array(out, "big5_hkscs_preferred", hkscs_preferred);
    write_array(out, "gb2312_symbols", gb_symbols);
    write_array(out, "big5_symbols", big5_symbols);
    return out ? 0 : 1;
}
