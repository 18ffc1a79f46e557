// SPDX-License-Identifier: GPL-3.0-or-later
// The UTF-8 table formats of other input methods (fcitx5's libime,
// ibus-table, Rime) and the table compiler's own format in UTF-8: their
// names and keywords, stated once for the program that writes them and the
// program that reads them.
#pragma once

#include <optional>
#include <string_view>

namespace glyphora {

enum class PeerFormat { fcitx, ibus, rime, utf8 };

inline constexpr PeerFormat peer_formats[] = {PeerFormat::fcitx, PeerFormat::ibus, PeerFormat::rime, PeerFormat::utf8};

// The name an -f option gives a format.
constexpr std::string_view peer_format_name(PeerFormat format) {
    switch (format) {
    case PeerFormat::fcitx: return "fcitx";
    case PeerFormat::ibus: return "ibus";
    case PeerFormat::rime: return "rime";
    case PeerFormat::utf8: break;
    }
    return "utf8";
}

inline std::optional<PeerFormat> peer_format_of_name(std::string_view name) {
    for (const PeerFormat f : peer_formats)
        if (peer_format_name(f) == name) return f;
    return std::nullopt;
}

// libime's table text: a header of KeyCode= and Length= lines, then
// "key text" lines after [Data].
namespace fcitx_table {
inline constexpr std::string_view key_code = "KeyCode=";
inline constexpr std::string_view length = "Length=";
inline constexpr std::string_view data = "[Data]";
}  // namespace fcitx_table

// ibus-table's source: a definition of NAME = value lines, then
// "key<TAB>text<TAB>frequency" lines between BEGIN_TABLE and END_TABLE.
namespace ibus_table {
inline constexpr std::string_view magic = "SCIM_Generic_Table_Phrase_Library_TEXT";
inline constexpr std::string_view version = "VERSION_1_0";
inline constexpr std::string_view begin_definition = "BEGIN_DEFINITION";
inline constexpr std::string_view end_definition = "END_DEFINITION";
inline constexpr std::string_view begin_table = "BEGIN_TABLE";
inline constexpr std::string_view end_table = "END_TABLE";
inline constexpr std::string_view name = "NAME";
inline constexpr std::string_view valid_input_chars = "VALID_INPUT_CHARS";
inline constexpr std::string_view max_key_length = "MAX_KEY_LENGTH";
inline constexpr std::string_view languages = "LANGUAGES";
inline constexpr std::string_view single_wildcard_char = "SINGLE_WILDCARD_CHAR";
}  // namespace ibus_table

// A Rime dictionary: a YAML header between "---" and "...", whose columns
// list names the text and code columns, then tab-separated entries.
namespace rime_dict {
inline constexpr std::string_view header_begin = "---";
inline constexpr std::string_view header_end = "...";
inline constexpr std::string_view columns = "columns:";
inline constexpr std::string_view text_column = "text";
inline constexpr std::string_view code_column = "code";
inline constexpr std::string_view weight_column = "weight";
}  // namespace rime_dict

}  // namespace glyphora
