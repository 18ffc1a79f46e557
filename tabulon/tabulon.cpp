#include "tabulon.h"

#include <cstring>

#include "fatal.h"
#include "table_compiler.h"
#include "text_stream.h"

namespace glyphora::tabulon {

namespace {

void compile(const std::vector<std::string>& args, int in_fd, int out_fd, int err_fd) {
    TabulonOptions options;
    if (!parse_options(args, options)) fail(1, usage_text());
    if (options.max_key_len < 4 || options.max_key_len > 8) fail(1, "max_key_len is limited on [4,8]\n");
    TabulonContext ctx = make_context(options);

    TextReader in = make_reader(in_fd);
    std::string line;
    while (read_line(in, line)) compile_line(ctx, line);
    if (in.error != 0) {
        fail(1, std::string("Read error on standard input: ") + std::strerror(in.error) + "\n");
    }

    // The whole table was read: only now may anything reach standard output.
    check_storable(ctx);
    if (ctx.dropped_records > 0) {
        write_message(err_fd, "Warning: preview section full, " + std::to_string(ctx.dropped_records) +
                                  " preview records dropped\n");
    }
    TextWriter out = make_writer(out_fd);
    write_dictionary(ctx, out);
    if (!flush(out)) fail(1, write_error_message(out.error));
}

}  // namespace

int run_tabulon(const std::vector<std::string>& args, const char* const* /*envp*/, int in_fd, int out_fd,
                int err_fd) {
    // Nothing reaches standard output before the whole table was read.
    return run_guarded(nullptr, err_fd, [&] { compile(args, in_fd, out_fd, err_fd); });
}

}  // namespace glyphora::tabulon
