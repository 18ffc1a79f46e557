#include "wubi_table.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unistd.h>

#include "dictionary_file.h"
#include "fatal.h"
#include "search_path.h"
#include "text_stream.h"

namespace glyphora::phrasor {

WubiTable load_wubi_table(const char* const* envp) {
    const int fd = open_dictionary("wubi.dic", envp);
    if (fd < 0) fail(1, "Unable to open file : wubi.dic\n");
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    WubiTable table;
    try {
        table.keys.assign(gb_slot_count * wubi_code_len, '\0');
    } catch (const std::bad_alloc&) {
        fail(1, "Unable to alloc memory for WuBi Code!\n");
    }
    TextReader in = make_reader(fd);
    // Header bytes a short file does not supply read as zero.
    std::uint8_t header[header_size] = {};
    read_bytes(in, header, header_size);
    const DicHeader h = decode_header(header);
    if (h.base != 1) fail(1, "The dictionary is not GB format!\n");

    // Slots of the file's own width; slots a short file does not supply
    // stay empty.
    const std::size_t width = h.max_key_len;
    const std::size_t keep = std::min(width, wubi_code_len);
    std::vector<char> slot(width);
    for (int i = 0; i < gb_slot_count && width > 0; ++i) {
        const std::size_t got = read_bytes(in, slot.data(), width);
        std::memcpy(&table.keys[i * wubi_code_len], slot.data(), std::min(got, keep));
        if (got < width) break;
    }
    table.lengths.resize(gb_slot_count);
    for (int i = 0; i < gb_slot_count; ++i) {
        const char* key = &table.keys[i * wubi_code_len];
        const void* nul = std::memchr(key, '\0', wubi_code_len);
        table.lengths[i] = static_cast<std::uint8_t>(nul ? static_cast<const char*>(nul) - key : wubi_code_len);
        if (std::memchr(key, '\n', table.lengths[i]) != nullptr) table.has_newline = true;
    }
    return table;
}

}  // namespace glyphora::phrasor
