// SPDX-License-Identifier: GPL-3.0-or-later
// The UTF-8 table formats of other input methods (fcitx5's libime,
// ibus-table, Rime), the table compiler's own format in UTF-8 and phrasor's
// phrase lists, by the names the command lines give them. Each has a module
// of its own beside this file: fcitx_table, ibus_table (and ibus_database),
// rime_table, utf8_table and phrase_list.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/tables/table.h"
#include "common/tables/table_read.h"
#include "common/text_stream.h"

namespace glyphora {

enum class PeerFormat { fcitx, ibus, rime, utf8, phrases };

inline constexpr PeerFormat peer_formats[] = {PeerFormat::fcitx, PeerFormat::ibus, PeerFormat::rime, PeerFormat::utf8,
                                              PeerFormat::phrases};

// The name an -f option gives a format.
constexpr std::string_view peer_format_name(PeerFormat format) {
    switch (format) {
    case PeerFormat::fcitx: return "fcitx";
    case PeerFormat::ibus: return "ibus";
    case PeerFormat::rime: return "rime";
    case PeerFormat::phrases: return "phrases";
    case PeerFormat::utf8: break;
    }
    return "utf8";
}

inline std::optional<PeerFormat> peer_format_of_name(std::string_view name) {
    for (const PeerFormat f : peer_formats)
        if (peer_format_name(f) == name) return f;
    return std::nullopt;
}

// Reads a table of the format from fd (the text formats: an ibus-table
// database is read by read_ibus_database).
Table read_peer_table(PeerFormat format, int fd, const std::string& name, TableRead& read);

// Writes the table in the format.
void write_peer_table(PeerFormat format, const Table& table, TextWriter& out);

}  // namespace glyphora
