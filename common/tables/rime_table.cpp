// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/tables/rime_table.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "common/tables/text_fields.h"

namespace glyphora {

namespace {

constexpr std::string_view header_begin = "---";
constexpr std::string_view header_end = "...";
constexpr std::string_view columns = "columns:";
constexpr std::string_view text_column = "text";
constexpr std::string_view code_column = "code";
constexpr std::string_view weight_column = "weight";
constexpr std::string_view stem_column = "stem";

// The "..." that ends a YAML document, alone or with a comment after it.
bool yaml_document_end(std::string_view line) {
    if (line.substr(0, header_end.size()) != header_end) return false;
    line.remove_prefix(header_end.size());
    if (line.empty()) return true;
    if (!is_blank(line.front())) return false;  // "...." or "...x": no marker
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    return line.empty() || line.front() == '#';
}

// A scalar without the quotes around it.
std::string_view unquoted(std::string_view item) {
    if (item.size() >= 2 && (item.front() == '\'' || item.front() == '"') && item.back() == item.front())
        return item.substr(1, item.size() - 2);
    return item;
}

struct RimeReader {
    Table& table;
    TableRead& read;
    bool in_data = false;
    bool yaml_begun = false;  // the "---" that begins the header was found
    // The columns of the text, code, weight and stem (the header's
    // "columns:" list; text, then code, then weight, unless it says
    // otherwise), and the list being read.
    int text = 0, code = 1, weight = 2, stem = -1;
    int columns_seen = -1;
    // Inside the header's "encoder:" map, and its exclude_patterns list.
    bool in_encoder = false;
    bool in_exclude_patterns = false;

    // A top-level "name:", and the "encoder:" map: its exclude_patterns
    // list, a quoted or bare pattern an item, names the codes that are
    // never used for encoding.
    void map_line(std::string_view line, long number) {
        std::size_t indent = 0;
        while (indent < line.size() && line[indent] == ' ') ++indent;
        std::string_view item = line.substr(indent);
        if (item.empty() || item[0] == '#') return;
        if (indent == 0) {
            in_encoder = item.substr(0, 8) == "encoder:";
            in_exclude_patterns = false;
            if (item.rfind("name:", 0) == 0) table.name = unquoted(trim_blanks(item.substr(5)));
            return;
        }
        if (!in_encoder) return;
        if (item.rfind("exclude_patterns:", 0) == 0) {
            in_exclude_patterns = true;
            return;
        }
        if (item.rfind("- ", 0) != 0) {
            in_exclude_patterns = false;
            return;
        }
        if (!in_exclude_patterns) return;
        item.remove_prefix(2);
        while (!item.empty() && is_blank(item.back())) item.remove_suffix(1);
        table.exclude_patterns.push_back({std::string(unquoted(item)), number});
    }

    void header_line(std::string_view line, long number) {
        if (line == header_begin) yaml_begun = true;
        if (yaml_begun && yaml_document_end(line)) in_data = read.found = true;
        map_line(line, number);
        // The columns list: "columns:", then "  - name" lines.
        const std::string_view item = trim_blanks(line);
        if (item == columns) {
            columns_seen = 0;
            text = code = weight = stem = -1;
        } else if (columns_seen >= 0) {
            if (item.rfind("- ", 0) == 0) {
                const std::string_view name = trim_blanks(item.substr(2));
                if (name == text_column) text = columns_seen;
                if (name == code_column) code = columns_seen;
                if (name == weight_column) weight = columns_seen;
                if (name == stem_column) stem = columns_seen;
                ++columns_seen;
            } else {
                columns_seen = -1;
            }
        }
    }

    void line(std::string_view line, long number) {
        if (!in_data) {
            header_line(line, number);
            return;
        }
        if (line.empty() || line[0] == '#') return;
        // The fields, split at tabs.
        std::string_view fields[8];
        int count = 0;
        for (std::string_view rest = line; count < 8;) {
            const std::size_t tab = rest.find('\t');
            fields[count++] = rest.substr(0, tab);
            if (tab == std::string_view::npos) break;
            rest.remove_prefix(tab + 1);
        }
        if (text < 0 || code < 0 || text >= count || code >= count) {
            read.malformed.add(number);
            return;
        }
        TableEntry e;
        e.code = fields[code];
        e.text = fields[text];
        if (weight >= 0 && weight < count) {
            e.weight = parse_weight(fields[weight]);
            const std::string_view w = trim_blanks(fields[weight]);
            e.weight_is_percent = e.weight && !w.empty() && w.back() == '%';
        }
        if (stem >= 0 && stem < count) e.stem = fields[stem];
        e.line = number;
        count_text(read, e.text);
        table.entries.push_back(std::move(e));
    }

    void end() {
        if (read.found) return;
        read.missing = yaml_begun ? " has no end of its YAML header (a line \"...\"): it is no Rime dictionary\n"
                                  : " has no YAML header: it is no Rime dictionary\n";
    }
};

std::string weight_text(const TableEntry& e) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", e.weight.value_or(0));
    return std::string(text) + (e.weight_is_percent ? "%" : "");
}

}  // namespace

Table read_rime_table(int fd, const std::string& name, TableRead& read) {
    return read_lines_into<RimeReader>(fd, name, read);
}

void write_rime_table(const Table& table, TextWriter& out) {
    const bool weighted = std::any_of(table.entries.begin(), table.entries.end(),
                                      [](const TableEntry& e) { return e.weight.has_value(); });
    std::string head;
    for (const std::string& c : table.comments) head += "# " + c + "\n";
    head += std::string(header_begin) + "\nname: " + table.name + "\n";
    // The settings Rime's deployer wants, the table's own where it has them.
    const auto kept = [&](const std::string& name, std::string_view otherwise) {
        const std::string* value = setting_of(table, name);
        head += name + ": " + (value != nullptr ? *value : std::string(otherwise)) + "\n";
    };
    kept("version", "\"1.0\"");
    kept("sort", "original");
    kept("use_preset_vocabulary", "false");
    for (const TableSetting& s : table.settings) {
        if (s.name != "version" && s.name != "sort" && s.name != "use_preset_vocabulary")
            head += s.name + ": " + s.value + "\n";
    }
    if (weighted) head += std::string(columns) + "\n  - text\n  - code\n  - weight\n";
    write_lf_text(out, head + std::string(header_end) + "\n\n");
    for (const TableEntry& e : table.entries)
        write_lf_text(out, e.text + "\t" + e.code + (weighted ? "\t" + weight_text(e) : "") + "\n");
}

void write_rime_schema(const Table& table, TextWriter& out) {
    // The key letters, printable ASCII, in a YAML string of double quotes.
    std::string keys;
    for (const char c : table.key_letters) {
        if (c == '"' || c == '\\') keys += '\\';
        keys += c;
    }
    std::string text;
    for (const std::string& c : table.comments) text += "# " + c + "\n";
    const std::string& name = table.name;
    write_lf_text(out, text + "schema:\n  schema_id: " + name + "\n  name: " + name +
                           "\n  version: \"1.0\"\nengine:\n"
                           "  processors: [speller]\n  segmentors: [abc_segmentor]\n  translators: [table_translator]\n"
                           "speller:\n  alphabet: \"" +
                           keys + "\"\ntranslator:\n  dictionary: " + name + "\n");
}

}  // namespace glyphora
