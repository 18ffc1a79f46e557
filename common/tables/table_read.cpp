// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/tables/table_read.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "common/fatal.h"
#include "common/tables/text_fields.h"
#include "common/text_stream.h"
#include "common/unicode.h"

namespace glyphora {

void count_text(TableRead& read, std::string_view text) {
    if (std::none_of(text.begin(), text.end(), [](char c) { return static_cast<std::uint8_t>(c) >= 0x80; })) return;
    ++read.high_texts;
    read.utf8_texts += characters_of(text).count > 0;
}

void fail_unless_utf8(const TableRead& read, const std::string& name) {
    // GB and Big5 text is now and then well-formed UTF-8 by chance (a line
    // of a character or three): most of its lines are not.
    if (read.high_texts == 0 || read.utf8_texts * 2 >= read.high_texts) return;
    fail(exit_failure, "The table " + name + " is no UTF-8 in " + std::to_string(read.high_texts - read.utf8_texts) +
                           " of the " + std::to_string(read.high_texts) +
                           " lines that hold bytes of 0x80 and above: it looks like a GB 2312 or Big5 table "
                           "(compile it with tabulon)\n");
}

std::size_t file_size_of(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return 0;
    return static_cast<std::size_t>(st.st_size);
}

std::optional<double> parse_weight(std::string_view text) {
    while (!text.empty() && (text.back() == '%' || text.back() == ' ')) text.remove_suffix(1);
    if (text.empty() || text.size() > 32) return std::nullopt;
    // A plain number, as nearly every weight is, read where it stands; the
    // other forms strtod reads (a sign, leading blanks, hexadecimal) by it.
    double w = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), w);
    if (error == std::errc() && end == text.data() + text.size()) {
        if (!(w == w)) return std::nullopt;
        return w;
    }
    const std::string digits(text);
    char* stop = nullptr;
    w = std::strtod(digits.c_str(), &stop);
    if (stop != digits.c_str() + digits.size() || !(w == w)) return std::nullopt;
    return w;
}

void take_weight(TableEntry& e, std::string_view field) {
    const std::optional<double> w = parse_weight(field);
    e.has_weight = w.has_value();
    e.weight = w.value_or(0);
    field = trim_blanks(field);
    e.weight_is_percent = w && !field.empty() && field.back() == '%';
}

}  // namespace glyphora
