// SPDX-License-Identifier: GPL-3.0-or-later
// A dictionary on standard input, decompiled; the first byte chooses the
// layout. When the table came out without a warning, compiling it back
// must give the same header fields and the same key text in every slot and
// preview record: any difference is a finding.
#include <cstring>

#include "common/dictionary_file.h"
#include "common/text_stream.h"
#include "fuzz/fuzz_support.h"
#include "tabulon/tabulon.h"
#include "untabulon/untabulon.h"

namespace {

// The offset stands at the end of what the program wrote through this descriptor, so it goes back
// to 0 first; without that the first read would find nothing.
std::string read_back(int fd) {
    std::string all;
    ::lseek(fd, 0, SEEK_SET);
    char buf[65536];
    ssize_t got;
    while ((got = ::read(fd, buf, sizeof buf)) > 0) all.append(buf, static_cast<std::size_t>(got));
    return all;
}

// The bytes go through a descriptor because the dictionary reader takes a TextReader. The layout
// must be the one the tool ran with, or slots would not compare.
glyphora::DictionaryImage image_of(const std::string& stored, glyphora::Big5Layout layout) {
    const int fd = fuzz::memory_stream(reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size());
    glyphora::TextReader in = glyphora::make_reader(fd);
    glyphora::DictionaryImage image = glyphora::read_dictionary(in, layout);
    ::close(fd);
    return image;
}

// The view points into the block, so the image must outlive it, and the offset must lie inside the
// block.
std::string_view key_at(const std::vector<char>& block, std::size_t offset, std::size_t width) {
    return glyphora::key_text(&block[offset], width);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // An odd first byte selects -h for the tool and, below, the hk layout for reading the image,
    // so that both agree.
    const bool hk = data[0] & 1;
    const int in = fuzz::memory_stream(data + 1, size - 1);
    // Memory files can be rewound, which read_back needs; their contents go with the last
    // descriptor, so they are read before the close.
    const int out = memfd_create("table", MFD_CLOEXEC);
    const int err = memfd_create("err", MFD_CLOEXEC);
    const int code = glyphora::untabulon::run_untabulon(
        hk ? std::vector<std::string>{"-h"} : std::vector<std::string>{}, nullptr, in, out, err);
    const std::string table = read_back(out), warnings = read_back(err);
    ::close(in);
    ::close(out);
    ::close(err);
    // A refused or only partly expressible dictionary promises no round trip, so it ends here
    // without a finding.
    if (code != 0 || !warnings.empty()) return 0;

    const glyphora::Big5Layout layout = hk ? glyphora::Big5Layout::hk : glyphora::Big5Layout::eten;
    const glyphora::DictionaryImage original =
        image_of(std::string(reinterpret_cast<const char*>(data + 1), size - 1), layout);
    const glyphora::DicHeader& h = original.header;
    // The set's own mode letter; Big5 in the order asked.
    if (!original.set) return 0;
    const std::string mode =
        std::string("-m") +
        (*original.set == glyphora::CharSetId::big5_eten && hk ? 'h' : glyphora::char_set(*original.set).letter);
    // A zero wildkey is passed as a bare "-w", since a zero byte cannot stand as a symbol in the
    // argument.
    std::string wild = "-w";
    if (h.wildkey != 0) wild += static_cast<char>(h.wildkey);
    const int tin = fuzz::memory_stream(reinterpret_cast<const std::uint8_t*>(table.data()), table.size());
    const int tout = memfd_create("dict", MFD_CLOEXEC);
    const int terr = memfd_create("err", MFD_CLOEXEC);
    const int tcode =
        glyphora::tabulon::run_tabulon({mode, "-k" + std::to_string(h.max_key_len), wild}, nullptr, tin, tout, terr);
    const std::string rebuilt = read_back(tout), tmessages = read_back(terr);
    ::close(tin);
    ::close(tout);
    ::close(terr);
    if (tcode != 0 || !tmessages.empty()) return 0;  // e.g. a preview section beyond the compiler's cap

    const glyphora::DictionaryImage again = image_of(rebuilt, layout);
    const std::size_t width = h.max_key_len;
    // These fields come first because the loops below step through both images by the original's
    // width and preview length.
    if (again.header.base != h.base || again.header.max_key_len != h.max_key_len || again.header.wildkey != h.wildkey ||
        again.header.preview_len != h.preview_len) {
        std::abort();
    }
    // With equal sizes, one offset serves both blocks.
    if (original.slots.size() != again.slots.size()) std::abort();
    for (std::size_t off = 0; off < original.slots.size(); off += width)
        if (key_at(original.slots, off, width) != key_at(again.slots, off, width)) std::abort();
    // A preview record is the key and two more bytes: at width 5, records start at 0, 7 and 14,
    // and the first one's last two bytes are at 5 and 6.
    for (std::size_t off = 0; off < h.preview_len; off += width + 2) {
        if (key_at(original.preview, off, width) != key_at(again.preview, off, width)) std::abort();
        if (std::memcmp(&original.preview[off + width], &again.preview[off + width], 2) != 0) std::abort();
    }
    return 0;
}
