#include "dictionary.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unistd.h>

#include "dictionary_file.h"
#include "fatal.h"
#include "options.h"
#include "search_path.h"
#include "text_stream.h"

namespace glyphora::lexitor {

namespace {

const char* const memory_message = "Unable to alloc memory for dictionary.\n";

struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

}  // namespace

void set_mode_base(Dictionary& dict, int mode) { dict.base = mode == mode_big5 ? 2 : 1; }

std::string load_dictionary(Dictionary& dict, const std::string& name, const char* const* envp) {
    const int fd = open_dictionary(name, envp);
    if (fd < 0) fail(1, "Unable to open file: " + name + "\n");
    FileCloser closer{fd};
    TextReader in = make_direct_reader(fd);
    DictionaryImage image;
    try {
        image = read_dictionary(in);
    } catch (const std::bad_alloc&) {
        fail(3, memory_message);
    }
    const DicHeader& header = image.header;
    if (header.base != 1 && header.base != 2) fail(1, "Known only GB and BIG5 mode\n");
    if (header.max_key_len == 0) fail(3, memory_message);

    dict.base = header.base;
    dict.max_key_len = header.max_key_len;
    dict.wildkey = header.wildkey;
    dict.preview_len = header.preview_len;
    dict.table1 = std::move(image.table1);
    dict.table2 = std::move(image.table2);
    dict.dic_pre = std::move(image.dic_pre);
    if (image.whole) return "";
    return "Warning: dictionary " + name + " is shorter than its header says; the missing bytes read as zero\n";
}

namespace {

std::vector<std::uint16_t> sorted_index(const Dictionary& dict, const std::vector<char>& table, std::size_t count) {
    const std::size_t width = dict.max_key_len;
    std::vector<std::uint8_t> lengths(count);
    for (std::size_t i = 0; i < count; ++i) lengths[i] = static_cast<std::uint8_t>(slot_key_length(dict, &table[i * width]));
    std::vector<std::uint16_t> index;
    try {
        index.resize(count);
    } catch (const std::bad_alloc&) {
        fail(3, memory_message);
    }
    // Characters without a key come first, in slot order; only the keyed
    // slots need sorting (many dictionaries key a small part of the set).
    std::size_t keyed = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (lengths[i] == 0) index[keyed++] = static_cast<std::uint16_t>(i);
    const std::size_t empty = keyed;
    for (std::size_t i = 0; i < count; ++i)
        if (lengths[i] != 0) index[keyed++] = static_cast<std::uint16_t>(i);
    const auto* data = reinterpret_cast<const unsigned char*>(table.data());
    const auto keyed_begin = index.begin() + static_cast<std::ptrdiff_t>(empty);
    if (width <= 8) {
        // Keys of up to 8 bytes as one big-endian number, zero-padded: key
        // bytes are never 0, so the numbers sort in key order, a key before
        // every longer key that begins with it. The slot number breaks ties,
        // keeping characters that share a key in code order.
        std::vector<std::pair<std::uint64_t, std::uint16_t>> packed;
        packed.reserve(index.size() - empty);
        for (auto it = keyed_begin; it != index.end(); ++it) {
            packed.emplace_back(packed_key_at(table, *it * width, lengths[*it]), *it);
        }
        std::sort(packed.begin(), packed.end());
        for (std::size_t i = 0; i < packed.size(); ++i) keyed_begin[i] = packed[i].second;
        return index;
    }
    // Wider keys: compare the key texts themselves, the slot number breaking ties.
    std::sort(keyed_begin, index.end(), [&](std::uint16_t a, std::uint16_t b) {
        const std::size_t la = lengths[a], lb = lengths[b];
        const int c = std::memcmp(data + a * width, data + b * width, std::min(la, lb));
        if (c != 0) return c < 0;
        if (la != lb) return la < lb;
        return a < b;
    });
    return index;
}

}  // namespace

void build_key_index(Dictionary& dict) {
    dict.index1 = sorted_index(dict, dict.table1, is_big5(dict) ? big5_level1_count : gb_slot_count);
    if (is_big5(dict)) dict.index2 = sorted_index(dict, dict.table2, big5_level2_count);
}

}  // namespace glyphora::lexitor
