// SPDX-License-Identifier: GPL-3.0-or-later
#include "tabimport/tabimport.h"

#include "common/command_line.h"
#include "common/search_path.h"
#include "common/tables/formats.h"
#include "common/tables/ibus_database.h"
#include "common/tables/native_table.h"
#include "common/tables/rime_table.h"
#include "common/text_stream.h"
#include "tabimport/options.h"
#include "tabimport/table_import.h"

namespace glyphora::tabimport {

namespace {

void run(const std::vector<std::string>& args, int in_fd, int out_fd, int err_fd) {
    TabimportOptions options;
    if (!parse_options(args, options)) fail(exit_failure, options.usage_fault + usage_text());
    ImportState state = make_state(*options.format, char_set(*options.set), options.rule, options.excluded);
    const std::string name = options.file.value_or("standard input");
    TableRead read;
    Table table;
    if (options.file && *options.format == PeerFormat::ibus && is_sqlite_file(*options.file)) {
        table = read_ibus_database(*options.file, read);
        state.unit = TallyUnit::row;
    } else {
        int fd = in_fd;
        if (options.file) {
            const FoundDictionary found = find_dictionary(*options.file, nullptr);
            fd = found.fd;
            if (fd < 0) fail(exit_failure, "Unable to open file: " + *options.file + "\n" + where_not_found(found));
        }
        FileCloser closer(options.file ? fd : -1);
        table = read_peer_table(*options.format, fd, name, read);
        if (*options.format == PeerFormat::rime && read.found)
            read_rime_imports(table, options.file ? &*options.file : nullptr, read);
    }
    import_table(state, table, read);
    // GB and Big5 text is now and then well-formed UTF-8 by chance (a line
    // of a character or three): most of its lines are not.
    if (read.high_texts > 0 && read.utf8_texts * 2 < read.high_texts) {
        fail(exit_failure, "The table " + name + " is no UTF-8 in " +
                               std::to_string(read.high_texts - read.utf8_texts) + " of the " +
                               std::to_string(read.high_texts) +
                               " lines that hold bytes of 0x80 and above: it looks like a GB 2312 or Big5 table "
                               "(compile it with tabulon)\n");
    }
    if (!read.found) fail(exit_failure, "The table " + name + read.missing);
    // Nothing is written before the whole table was read.
    TextWriter out = make_writer(out_fd);
    const ChosenKeys chosen = choose_keys(state);
    long written = 0, left_out = 0;
    write_native_table(native_table(state, chosen, written, left_out), out);
    if (!flush(out)) fail(exit_failure, write_error_message(out.error()));
    warn(err_fd, read.warnings + import_warnings(state, chosen, written, left_out));
}

}  // namespace

int run_tabimport(const std::vector<std::string>& args, const char* const* /*envp*/, int in_fd, int out_fd,
                  int err_fd) {
    if (const std::optional<int> code = common_option(args, "tabimport", usage_text(), out_fd)) return *code;
    return run_named(program_name, usage_text(), nullptr, err_fd, memory_failure,
                     [&] { run(args, in_fd, out_fd, err_fd); });
}

}  // namespace glyphora::tabimport
