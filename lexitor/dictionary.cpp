// SPDX-License-Identifier: GPL-3.0-or-later
#include "lexitor/dictionary.h"

#include "common/fatal.h"
#include "common/search_path.h"
#include "common/text_stream.h"
#include "lexitor/lexitor.h"

namespace glyphora::lexitor {

// Fills a dictionary from its file and derives its lookup structures, each step resting on the one
// before: loading sets the image and the character set, the key index is made from both, and the
// prefix tables from the key index. A side without a file gets only a set, chosen by its mode.
const CharSet& mode_char_set(Mode mode, CharSetId text, Big5Layout big5_layout) {
    return mode == Mode::text ? char_set_of(char_set(text).base, big5_layout) : gb2312_set;
}

std::string load_dictionary(Dictionary& dict, const std::string& name, const char* const* envp,
                            Big5Layout big5_layout) {
    const FoundDictionary found = find_dictionary(name, envp);
    const int fd = found.fd;
    if (fd < 0) fail(exit_failure, "Unable to open file: " + name + "\n" + where_not_found(found));
    FileCloser closer(fd);
    TextReader in = make_reader(fd);
    dict.image = read_dictionary(in, big5_layout);
    // Tested before the base, so that a failed read is not reported as an unknown one.
    if (in.error != 0) fail(exit_failure, read_error_message(name, in.error));
    if (!dict.image.set) {
        fail(exit_failure, "Known only GB and BIG5 mode\n" + what_the_file_is(dict.image, name));
    }
    // A table of width 0 counts as a block that could not be had.
    if (dict.width() == 0) fail(exit_out_of_memory, memory_message);
    dict.set = &char_set(*dict.image.set);
    if (dict.image.whole) return "";
    return "Warning: dictionary " + name + " is shorter than its header says; the missing bytes read as zero\n";
}

void Dictionary::build_prefix_tables() {
    // Rebuilding the index later leaves these tables stale, and prefix_run prefers them for
    // prefixes of 1 to 8 bytes.
    for (int level = 0; level < set->level_count; ++level) prefixes_[level] = PrefixTable(index_[level]);
}

void Dictionary::build_key_index() {
    // index_ has two slots, so a set may have at most two levels; with one, index_[1] stays empty.
    for (int level = 0; level < set->level_count; ++level) index_[level] = make_key_index(image, set->levels[level]);
}

}  // namespace glyphora::lexitor
