// SPDX-License-Identifier: GPL-3.0-or-later
#include "phrasor/phrasor.h"

#include "common/char_sets.h"
#include "common/command_line.h"
#include "common/fatal.h"
#include "common/set_fit.h"
#include "phrasor/header.h"
#include "phrasor/options.h"
#include "phrasor/phrase_scan.h"
#include "phrasor/rule_phrases.h"

namespace glyphora::phrasor {

namespace {

// The writer keeps its error until it is asked for; this turns a kept error into the end of the
// run.
void check_output(const TextWriter& out) {
    if (out.error() != 0) fail(exit_failure, write_error_message(out.error()));
}

// Takes one of two ways: the phrases by a rule, or the Wubi list encoded piece by piece. ctx must
// come with out and err_fd set; the table and the warnings buffer are filled in here.
void run(PhrasorContext& ctx, const std::vector<std::string>& args, const char* const* envp, int in_fd) {
    PhrasorOptions options;
    if (!parse_options(args, options)) fail(exit_failure, options.usage_fault + usage_text());
    // Said before the text is read: on a terminal, standard input waits.
    write_message(ctx.err_fd, options.warnings);
    // run_by_rule loads its own codes and writes its own header, so this way leaves before the
    // Wubi table is read.
    if (options.by_rule()) {
        run_by_rule(options, envp, in_fd, *ctx.out, ctx.err_fd);
        return;
    }
    const Style style = options.style;
    ctx.table = load_wubi_table(envp);
    if (!ctx.table.whole) {
        write_message(ctx.err_fd,
                      "Warning: dictionary wubi.dic is shorter than its header says; the missing bytes read as zero\n");
    }
    bool bad_epoch = false;
    const std::tm when = header_time(envp, bad_epoch);
    if (bad_epoch) {
        write_message(ctx.err_fd, "Warning: SOURCE_DATE_EPOCH is not a number of seconds; the current time is used\n");
    }
    write_text(*ctx.out, header_lines(style, when));

    TextReader in = make_reader(in_fd);
    LinePiece piece;
    // How many bytes at the end of a piece the encoder could not settle yet; next_piece gets the
    // count and puts them at the front of the next piece.
    std::size_t keep = 0;
    MessageBuffer warnings(ctx.err_fd);
    // The buffer is local to this function, so ctx.warnings must not be used once it returns.
    ctx.warnings = &warnings;
    // GB text given in UTF-8 by mistake: each byte once (a piece begins
    // with the bytes kept), until the first byte that is no UTF-8.
    Utf8Scan sniff;
    bool sniffing = !options.utf8_text;
    // GB 2312 (or Big5) text given -u: which set the codes at its start are in.
    LegacyScan legacy;
    try {
        while (next_piece(in, piece, keep)) {
            // With 5 bytes kept, the next piece starts with the same 5, and only what follows them
            // is fed to the scans. Feeding them twice could break a UTF-8 sequence that is whole
            // in the input.
            const std::size_t seen = piece.first ? 0 : keep;
            const std::string_view bytes(piece.begin + seen, static_cast<std::size_t>(piece.end - piece.begin) - seen);
            if (sniffing) {
                sniff.feed(bytes);
                // Once a byte is no UTF-8, sniffing stays off for the rest of the input.
                sniffing = sniff.well_formed();
            }
            if (options.utf8_text && !legacy.full()) legacy.feed(bytes);
            keep = options.utf8_text ? encode_utf8_piece(ctx, piece) : encode_piece(ctx, piece);
            // Asked after each piece, so a failed output ends the run without the rest of the
            // input being read.
            check_output(*ctx.out);
        }
        // The loop ends alike at the end of the text and at a read error; only in.error tells them
        // apart.
        if (in.error != 0) fail(exit_failure, read_error_message("standard input", in.error));
        if (!flush(*ctx.out)) fail(exit_failure, write_error_message(ctx.out->error()));
    } catch (...) {
        warnings.flush();  // every warning said before the end's message
        throw;
    }
    // The phrase warnings go out before the closing ones, which speak of the input as a whole.
    warnings.flush();
    std::string said = substitute_warning(in, "standard input") + utf8_fault_warnings(ctx.faults, gb2312_set);
    // Still sniffing here means that -u was not given and no byte broke UTF-8. Plain ASCII gets
    // this far too, so looks_like_utf8 has the last word.
    if (sniffing && sniff.looks_like_utf8()) {
        said += "Warning: the input looks like UTF-8 text, not GB 2312; phrasor -u reads UTF-8\n";
    }
    // Without -u nothing was fed to legacy, so the result is used only together with that option.
    const std::optional<CharSetId> likely = legacy_text_set(legacy.fit(), ctx.faults.bad_bytes.count);
    if (options.utf8_text && likely) {
        said += std::string("Warning: the input looks like ") + char_set(*likely).name + " text, not UTF-8 (" +
                held_reason(legacy.fit(), *likely) + "): " +
                (*likely == CharSetId::gb2312 ? "without -u, phrasor reads it\n"
                                              : "phrasor reads GB 2312 text, and UTF-8 with -u\n");
    }
    write_message(ctx.err_fd, said);
}

}  // namespace

int run_phrasor(const std::vector<std::string>& args, const char* const* envp, int in_fd, int out_fd, int err_fd) {
    // An option that common_option answers itself returns its exit code here, before a writer is
    // made or the input read.
    if (const std::optional<int> code = common_option(args, "phrasor", usage_text(), out_fd)) return *code;
    // Both stand outside the guarded call: run_guarded holds a pointer to out, which must outlive
    // a run that ends early.
    TextWriter out;
    PhrasorContext ctx;
    ctx.out = &out;
    ctx.err_fd = err_fd;
    // What was already written stays in the output.
    return run_guarded(&out, err_fd, memory_failure, [&] {
        // Assigned in place, so ctx.out, set above, points to the finished writer.
        out = make_writer(out_fd);
        run(ctx, args, envp, in_fd);
    });
}

}  // namespace glyphora::phrasor
