#include "lexitor.h"

#include "fatal.h"
#include "lexitor_context.h"

namespace glyphora::lexitor {

namespace {

void check_modes(const LexitorOptions& options) {
    if (options.in_mode == mode_unset || options.out_mode == mode_unset) fail(1, usage_text());
    if (options.in_mode == options.out_mode && options.in_mode != mode_dictionary) {
        fail(1, "Please use different mode (g, q, b, file.dic)!\n");
    }
    if (options.out_mode == mode_wildkey && options.in_mode != mode_dictionary) {
        fail(1, "wildkey mode is only for external dictionary file!\n");
    }
}

void load_side(Dictionary& dict, int mode, const std::optional<std::string>& name, const char* const* envp,
               int err_fd) {
    if (!name) {
        set_mode_base(dict, mode);
        return;
    }
    const std::string warning = load_dictionary(dict, *name, envp);
    if (!warning.empty()) write_message(err_fd, warning);
}

// The code texts of the output sides, for the prepared entries.
std::string_view key_code(const void* dict, CharIndex c) { return key_of(*static_cast<const Dictionary*>(dict), c); }
std::string_view no_code(const void*, CharIndex) { return {}; }
std::string_view quwei_code(const void*, CharIndex c) {
    static const std::vector<QwDigits> digits = [] {
        std::vector<QwDigits> all;
        for (int i = 0; i < gb_slot_count; ++i) all.push_back(qw_digits(static_cast<CharIndex>(i)));
        return all;
    }();
    return {digits[static_cast<std::size_t>(c)].d, 4};
}

void run(LexitorContext& ctx, const std::vector<std::string>& args, const char* const* envp, int in_fd, int err_fd) {
    if (!parse_options(args, ctx.options)) fail(1, usage_text());
    check_modes(ctx.options);
    load_side(ctx.input, ctx.options.in_mode, ctx.options.in_name, envp, err_fd);
    load_side(ctx.output, ctx.options.out_mode, ctx.options.out_name, envp, err_fd);
    if (ctx.options.in_mode == mode_dictionary) build_key_index(ctx.input);

    ctx.scan.hz_display = ctx.options.hz_display;
    TextReader in = make_reader(in_fd);
    if (ctx.options.out_mode == mode_wildkey) {
        ctx.wildkey_view = true;
        prepare_output_line(ctx.line, ctx.out, ctx.input.base, ctx.options.hz_display, key_code, &ctx.input, false);
        wildkey_loop(ctx, in);
    } else {
        if (ctx.input.base != ctx.output.base) fail(1, "Please keep the same encoding base GB or BIG5!\n");
        const int out_mode = ctx.options.out_mode;
        // Keys typed with escapes may hold a 0x0A; other tokens never do.
        const bool tokens_clean = ctx.options.in_mode != mode_dictionary;
        const auto code_of = out_mode == mode_dictionary ? key_code : out_mode == mode_quwei ? quwei_code : no_code;
        prepare_output_line(ctx.line, ctx.out, ctx.output.base, ctx.options.hz_display, code_of, &ctx.output,
                            tokens_clean);
        convert_stream(ctx, in);
    }
    if (!flush(ctx.out)) fail(1, write_error_message(ctx.out.error));
}

}  // namespace

int run_lexitor(const std::vector<std::string>& args, const char* const* envp, int in_fd, int out_fd, int err_fd) {
    LexitorContext ctx;
    ctx.out = make_writer(out_fd);
    // Lines already completed stay written; the line being built is lost.
    return run_guarded(&ctx.out, err_fd, [&] { run(ctx, args, envp, in_fd, err_fd); });
}

}  // namespace glyphora::lexitor
