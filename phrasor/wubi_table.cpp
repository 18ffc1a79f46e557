// SPDX-License-Identifier: GPL-3.0-or-later
#include "phrasor/wubi_table.h"

#include <algorithm>
#include <cstring>

#include "common/dictionary_file.h"
#include "common/fatal.h"
#include "common/search_path.h"
#include "common/text_stream.h"

namespace glyphora::phrasor {

WubiTable load_wubi_table(const char* const* envp) {
    const FoundDictionary found = find_dictionary("wubi.dic", envp);
    const int fd = found.fd;
    if (fd < 0) fail(exit_failure, "Unable to open file : wubi.dic\n" + where_not_found(found));
    FileCloser closer(fd);
    TextReader in = make_reader(fd);
    const DictionaryImage image = read_dictionary(in, Big5Layout::eten);
    if (in.error != 0) fail(exit_failure, read_error_message("wubi.dic", in.error));
    if (image.set != CharSetId::gb2312) fail(exit_failure, "The dictionary is not GB format!\n");

    // The first 4 bytes of each slot of the file's own width; slots a short
    // file does not supply read as zero, and stay empty.
    // Bytes after a key's first NUL are not the key's, and are cleared.
    WubiTable table;
    table.whole = image.whole;
    table.keys.assign(gb2312_set.slot_count, WubiKey{});
    const std::size_t width = image.header.max_key_len;
    const std::size_t keep = std::min(width, wubi_code_len);
    for (int i = 0; i < gb2312_set.slot_count && width > 0; ++i) {
        const char* slot = &image.slots[i * width];
        const std::size_t length = key_text_length(slot, keep);
        std::memcpy(table.keys[i].data(), slot, length);
        if (std::memchr(slot, '\n', length) != nullptr) table.has_newline = true;
    }
    return table;
}

}  // namespace glyphora::phrasor
