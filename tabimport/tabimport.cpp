// SPDX-License-Identifier: GPL-3.0-or-later
#include "tabimport/tabimport.h"

#include "common/command_line.h"
#include "common/peer_formats.h"
#include "common/search_path.h"
#include "common/table_format.h"
#include "common/text_stream.h"
#include "tabimport/ibus_database.h"
#include "tabimport/options.h"
#include "tabimport/table_import.h"

namespace glyphora::tabimport {

namespace {

// The longest line taken; a longer one is no entry of any of the formats,
// and is passed over as malformed without being held.
constexpr std::size_t max_line_bytes = 64 * 1024;

// One line without its line end (LF, or CR LF): a NUL in it makes it no
// entry of any format.
void take_line(ImportState& state, std::string_view line, long number) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find('\0') != std::string_view::npos) {
        state.malformed.add(number);
        return;
    }
    import_line(state, line, number);
}

// The peers' tables are UTF-8 files of today's systems, read as they
// stand: a 0x1A, a 0x0D inside a line and a NUL are bytes like others.
void read_lines(ImportState& state, int fd, const std::string& name) {
    TextReader in = make_raw_reader(fd);
    LinePiece piece;
    std::string line;
    bool too_long = false;
    long number = 0;
    while (next_piece(in, piece)) {
        if (piece.first) {
            line.clear();
            too_long = false;
            ++number;
            if (piece.last) {
                // A whole line in one piece, as most are: taken where it is.
                take_line(state, std::string_view(piece.begin, static_cast<std::size_t>(piece.end - piece.begin)),
                          number);
                continue;
            }
        }
        if (!too_long) {
            line.append(piece.begin, piece.end);
            too_long = line.size() > max_line_bytes;
        }
        if (!piece.last) continue;
        if (too_long) {
            state.malformed.add(number);
            continue;
        }
        take_line(state, line, number);
    }
    if (in.error != 0) fail(exit_failure, read_error_message(name, in.error));
}

std::string no_table_message(const ImportState& state) {
    switch (state.format) {
    case PeerFormat::fcitx: return " has no " + std::string(fcitx_table::data) + " section: it is no fcitx table\n";
    case PeerFormat::ibus: return " has no " + std::string(ibus_table::begin_table) + ": it is no ibus-table source\n";
    case PeerFormat::rime:
        return state.yaml_begun ? " has no end of its YAML header (a line \"...\"): it is no Rime dictionary\n"
                                : " has no YAML header: it is no Rime dictionary\n";
    case PeerFormat::utf8: break;
    }
    return " has no " + std::string(preview_keyword) + " or " + std::string(dictionary_keyword) + ": it is no table\n";
}

void run(const std::vector<std::string>& args, int in_fd, int out_fd, int err_fd) {
    TabimportOptions options;
    if (!parse_options(args, options)) fail(exit_failure, usage_text());
    ImportState state = make_state(*options.format, char_set(*options.set), options.rule, options.excluded);
    const std::string name = options.file.value_or("standard input");
    if (options.file && *options.format == PeerFormat::ibus && is_sqlite_file(*options.file)) {
        import_ibus_database(state, *options.file);
    } else {
        int fd = in_fd;
        if (options.file) {
            fd = open_dictionary(*options.file, nullptr);
            if (fd < 0) fail(exit_failure, "Unable to open file: " + *options.file + "\n");
        }
        FileCloser closer(options.file ? fd : -1);
        read_lines(state, fd, name);
    }
    // GB and Big5 text is now and then well-formed UTF-8 by chance (a line
    // of a character or three): most of its lines are not.
    if (state.high_lines > 0 && state.utf8_lines * 2 < state.high_lines) {
        fail(exit_failure, "The table " + name + " is no UTF-8 in " +
                               std::to_string(state.high_lines - state.utf8_lines) + " of the " +
                               std::to_string(state.high_lines) +
                               " lines that hold bytes of 0x80 and above: it looks like a GB 2312 or Big5 table "
                               "(compile it with tabulon)\n");
    }
    if (!state.saw_header) fail(exit_failure, "The table " + name + no_table_message(state));
    // Nothing is written before the whole table was read.
    TextWriter out = make_writer(out_fd);
    const ChosenKeys chosen = choose_keys(state);
    long written = 0, left_out = 0;
    write_text(out, table_text(state, chosen, written, left_out));
    if (!flush(out)) fail(exit_failure, write_error_message(out.error()));
    warn(err_fd, import_warnings(state, chosen, written, left_out));
}

}  // namespace

int run_tabimport(const std::vector<std::string>& args, const char* const* /*envp*/, int in_fd, int out_fd,
                  int err_fd) {
    if (const std::optional<int> code = common_option(args, "tabimport", usage_text(), out_fd)) return *code;
    return run_named(program_name, usage_text(), nullptr, err_fd, memory_failure,
                     [&] { run(args, in_fd, out_fd, err_fd); });
}

}  // namespace glyphora::tabimport
