#include "untabulon.h"

#include <cstring>
#include <new>
#include <unistd.h>

#include "dictionary_file.h"
#include "fatal.h"
#include "options.h"
#include "search_path.h"
#include "table_writer.h"
#include "text_stream.h"

namespace glyphora::untabulon {

namespace {

void run(const std::vector<std::string>& args, const char* const* envp, int in_fd, TextWriter& out, int err_fd) {
    UntabulonOptions options;
    if (!parse_options(args, options)) fail(1, usage_text());
    const std::string name = options.file.value_or("standard input");
    int fd = in_fd;
    if (options.file) {
        fd = open_dictionary(*options.file, envp);
        if (fd < 0) fail(1, "Unable to open file: " + *options.file + "\n");
    }
    struct Closer {
        int fd;
        bool own;
        ~Closer() {
            if (own) ::close(fd);
        }
    } closer{fd, options.file.has_value()};

    TextReader in = make_direct_reader(fd);
    DictionaryImage image;
    try {
        image = read_dictionary(in, true);
    } catch (const std::bad_alloc&) {
        fail(1, "Unable to alloc memory for dictionary.\n");
    }
    if (in.error != 0) fail(1, "Read error on " + name + ": " + std::strerror(in.error) + "\n");
    const DicHeader& h = image.header;
    if (h.base != 1 && h.base != 2) fail(1, "Known only GB and BIG5 mode\n");
    if (h.max_key_len == 0) fail(1, "The dictionary " + name + " has key width 0 and holds no keys\n");
    if (!image.whole) {
        write_message(err_fd, "Warning: dictionary " + name +
                                  " is shorter than its header says; the missing bytes read as zero\n");
    }
    write_table(image, options.hk_layout, out, err_fd);
    if (!flush(out)) fail(1, write_error_message(out.error));
}

}  // namespace

int run_untabulon(const std::vector<std::string>& args, const char* const* envp, int in_fd, int out_fd, int err_fd) {
    TextWriter out = make_writer(out_fd);
    return run_guarded(&out, err_fd, [&] { run(args, envp, in_fd, out, err_fd); });
}

}  // namespace glyphora::untabulon
