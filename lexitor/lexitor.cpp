// SPDX-License-Identifier: GPL-3.0-or-later
#include "lexitor/lexitor.h"

#include "common/command_line.h"
#include "common/fatal.h"
#include "lexitor/lexitor_context.h"

namespace glyphora::lexitor {

namespace {

void check_modes(const LexitorOptions& options) {
    if (!options.in_mode || !options.out_mode) {
        fail(exit_failure, std::string(options.in_mode ? "No -o: the output mode is missing\n"
                                                       : "No -i: the input mode is missing\n") +
                               usage_text());
    }
    if (options.in_mode == options.out_mode && options.in_mode != Mode::dictionary &&
        (options.in_mode != Mode::text || options.in_text == options.out_text)) {
        fail(exit_failure, "Please use different mode (g, q, b, file.dic)!\n");
    }
    if (options.out_mode == Mode::wildkey && options.in_mode != Mode::dictionary) {
        fail(exit_failure, "wildkey mode is only for external dictionary file!\n");
    }
}

void load_side(Dictionary& dict, Mode mode, CharSetId text, const std::optional<std::string>& name,
               const LexitorOptions& options, const char* const* envp, int err_fd) {
    if (!name) {
        dict.set = &mode_char_set(mode, text, options.big5_layout);
        return;
    }
    const std::string warning = load_dictionary(dict, *name, envp, options.big5_layout);
    if (!warning.empty()) write_message(err_fd, warning);
}

// Text of another set than the one read: text in a legacy set given -u,
// whose bytes are mostly no UTF-8 (a byte that is not for every two codes
// at its start, or more); text whose codes fit another set better.
std::string set_warning(const SetFit& fit, const CharSet& text_set, bool utf8_text, const Utf8Faults& faults) {
    if (utf8_text) {
        const std::optional<CharSetId> likely = legacy_text_set(fit, faults.bad_bytes.count);
        if (!likely) return "";
        const CharSet& set = char_set(*likely);
        return std::string("Warning: the input looks like ") + set.name + " text, not UTF-8 (" +
               held_reason(fit, *likely) + "): without -u, lexitor -i" + set.letter + " reads it\n";
    }
    const std::optional<CharSetId> better = better_fit(fit, text_set);
    if (!better) return "";
    const CharSet& set = char_set(*better);
    return std::string("Warning: the input looks like ") + set.name + " text (" + fit_reason(fit, text_set, *better) +
           "): codes that are no characters of " + text_set.name + " are passed over; lexitor -i" + set.letter +
           " reads them\n";
}

// The code texts of the output sides, for the prepared entries.
std::string_view key_code(const void* dict, CharIndex c) { return key_of(*static_cast<const Dictionary*>(dict), c); }
std::string_view no_code(const void*, CharIndex) { return {}; }
std::string_view quwei_code(const void*, CharIndex c) { return qw_text(c); }

void run(LexitorContext& ctx, const std::vector<std::string>& args, const char* const* envp, int in_fd, int err_fd) {
    LexitorOptions& options = ctx.options;
    if (!parse_options(args, options)) fail(exit_failure, options.usage_fault + usage_text());
    check_modes(options);
    write_message(err_fd, options.warnings);
    const Mode in_mode = *options.in_mode;
    const Mode out_mode = *options.out_mode;
    load_side(ctx.input, in_mode, options.in_text, options.in_name, options, envp, err_fd);
    load_side(ctx.output, out_mode, options.out_text, options.out_name, options, envp, err_fd);
    if (in_mode == Mode::dictionary) ctx.input.build_key_index();

    // -u with HZ text: HZ is a 7-bit form of GB codes, no UTF-8.
    // (The output side has the input's base, or the run ends below.)
    if (options.utf8_text && options.hz_text && ctx.input.set->id == CharSetId::gb2312)
        fail(exit_failure, "-u and -h cannot go together with GB text: HZ is no UTF-8\n" + usage_text());
    ctx.text_form = options.utf8_text ? TextForm::utf8 : options.hz_text ? TextForm::hz : TextForm::codes;

    ctx.text_set = &mode_char_set(in_mode, options.in_text, options.big5_layout);
    // HZ is a form of GB 2312 text alone.
    ctx.scan.hz_text = options.hz_text && ctx.text_set->id == CharSetId::gb2312;
    // The plain loops hold every key whole, as the reference the decoding of
    // long keys as they come is held to.
    ctx.scan.long_key = ctx.loops == Loops::plain ? nullptr : &ctx.long_key;
    ctx.scan.wildkey = static_cast<char>(ctx.input.wildkey());
    if (options.utf8_text) ctx.scan.utf8_set = ctx.text_set;
    // GB (not HZ) or Big5 text given in UTF-8 by mistake.
    ctx.sniffing = !options.utf8_text && text_mode(in_mode) && !ctx.scan.hz_text;
    ctx.legacy_sniffing = text_mode(in_mode) && !ctx.scan.hz_text;
    TextReader in = make_reader(in_fd);
    if (out_mode == Mode::wildkey) {
        ctx.wildkey_view = true;
        ctx.code_of = key_code;
        ctx.code_context = &ctx.input;
        prepare_output_line(ctx.line, ctx.out, *ctx.input.set, ctx.text_form, key_code, &ctx.input, false);
        wildkey_loop(ctx, in);
    } else {
        if (ctx.input.set->base != ctx.output.set->base) {
            fail(exit_failure, "Please keep the same encoding base GB or BIG5!\n");
        }
        // Keys typed with escapes may hold a 0x0A; other tokens never do.
        const bool tokens_clean = in_mode != Mode::dictionary;
        const auto code_of = out_mode == Mode::dictionary ? key_code : out_mode == Mode::quwei ? quwei_code : no_code;
        ctx.code_of = code_of;
        ctx.code_context = &ctx.output;
        prepare_output_line(ctx.line, ctx.out, *ctx.output.set, ctx.text_form, code_of, &ctx.output, tokens_clean);
        convert_stream(ctx, in);
    }
    if (!flush(ctx.out)) fail(exit_failure, write_error_message(ctx.out.error()));
    std::string warnings = substitute_warning(in, "standard input");
    if (options.utf8_text) warnings += utf8_fault_warnings(ctx.scan.faults, *ctx.text_set);
    const bool utf8_after_all = ctx.sniffing && ctx.sniff.looks_like_utf8();
    if (utf8_after_all) {
        warnings += "Warning: the input looks like UTF-8 text, not " + std::string(ctx.text_set->name) +
                    "; lexitor -u reads UTF-8\n";
    }
    if (text_mode(in_mode) && !ctx.scan.hz_text && !utf8_after_all)
        warnings += set_warning(ctx.legacy.fit(), *ctx.text_set, options.utf8_text, ctx.scan.faults);
    write_message(err_fd, warnings);
}

}  // namespace

int run_lexitor(const std::vector<std::string>& args, const char* const* envp, int in_fd, int out_fd, int err_fd) {
    return run_lexitor_with(Loops::fast, args, envp, in_fd, out_fd, err_fd);
}

int run_lexitor_with(Loops loops, const std::vector<std::string>& args, const char* const* envp, int in_fd, int out_fd,
                     int err_fd) {
    if (const std::optional<int> code = common_option(args, "lexitor", usage_text(), out_fd)) return *code;
    LexitorContext ctx;
    ctx.loops = loops;
    // Lines already completed stay written; the line being built is lost.
    return run_guarded(&ctx.out, err_fd, memory_failure, [&] {
        ctx.out = make_writer(out_fd);
        run(ctx, args, envp, in_fd, err_fd);
    });
}

}  // namespace glyphora::lexitor
