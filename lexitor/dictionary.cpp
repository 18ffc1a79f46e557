// SPDX-License-Identifier: GPL-3.0-or-later
#include "lexitor/dictionary.h"

#include "common/fatal.h"
#include "common/search_path.h"
#include "common/text_stream.h"
#include "lexitor/lexitor.h"
#include "lexitor/lookups.h"

namespace glyphora::lexitor {

const CharSet& mode_char_set(Mode mode, Big5Layout big5_layout) {
    if (mode != Mode::big5) return gb2312_set;
    return big5_layout == Big5Layout::hk ? big5_hk_set : big5_eten_set;
}

void set_mode_base(Dictionary& dict, Mode mode, Big5Layout big5_layout) {
    dict.set = &mode_char_set(mode, big5_layout);
}

std::string load_dictionary(Dictionary& dict, const std::string& name, const char* const* envp,
                            Big5Layout big5_layout) {
    const int fd = open_dictionary(name, envp);
    if (fd < 0) fail(exit_failure, "Unable to open file: " + name + "\n");
    FileCloser closer(fd);
    TextReader in = make_reader(fd);
    dict.image = read_dictionary(in, big5_layout);
    if (!dict.image.set) fail(exit_failure, "Known only GB and BIG5 mode\n");
    // A table of width 0 counts as a block that could not be had.
    if (key_width(dict) == 0) fail(exit_out_of_memory, memory_message);
    dict.set = &char_set(*dict.image.set);
    if (dict.image.whole) return "";
    return "Warning: dictionary " + name + " is shorter than its header says; the missing bytes read as zero\n";
}

void build_key_index(Dictionary& dict) {
    for (int level = 0; level < dict.set->level_count; ++level) {
        dict.index[level] = make_key_index(dict.image, dict.set->levels[level]);
    }
}

void build_wildkey_sets(Dictionary& dict) {
    const std::size_t width = key_width(dict);
    std::vector<std::string_view> keys;
    for (int level = 0; level < dict.set->level_count; ++level) {
        keys.clear();
        for (const std::uint16_t c : dict.index[level].chars) keys.push_back(slot_key(dict.image, c));
        dict.wildkey_sets[level] = make_key_bitsets(keys, width);
    }
}

void build_preview_sets(Dictionary& dict) {
    const std::size_t width = key_width(dict);
    std::vector<std::string_view> keys;
    for (std::size_t r = 0; r < preview_count(dict.image.header); ++r)
        keys.push_back(key_text(preview_record(dict.image, r), width));
    dict.preview_sets = make_key_bitsets(keys, width);
    dict.preview_index = make_entry_index(keys);
}

void prepare_wildkey_token(Dictionary& dict, std::string_view token) {
    const std::uint8_t wildkey = dict.image.header.wildkey;
    if (!wildkey_sets_needed(token, wildkey)) return;
    if (dict.wildkey_sets[0].width == 0) build_wildkey_sets(dict);
    for (int level = 0; level < dict.set->level_count; ++level)
        make_pair_list(dict.wildkey_sets[level].pairs, token, wildkey);
}

void prepare_preview_token(Dictionary& dict, std::string_view token) {
    if (dict.preview_sets.width == 0) build_preview_sets(dict);
    make_pair_list(dict.preview_sets.pairs, token, dict.image.header.wildkey);
}

}  // namespace glyphora::lexitor
