// SPDX-License-Identifier: GPL-3.0-or-later
#include "untabulon/peer_formats.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "common/fatal.h"
#include "common/key_escape.h"
#include "common/peer_formats.h"
#include "common/table_format.h"
#include "common/unicode.h"
#include "untabulon/untabulon.h"

namespace glyphora::untabulon {

namespace {

// A key the peer formats can hold: printable ASCII, no space.
bool peer_key(std::string_view key) {
    // An empty key passes this test, so collect checks for it separately. Bytes of 0x80 and above
    // fail whether char is signed or not: as negative values they miss the lower bound, as
    // positive ones the upper.
    return std::all_of(key.begin(), key.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

// The keyed characters in key order, each with its key and code point.
struct Entry {
    // A view and not a copy: the key bytes it points to must outlive the entry.
    std::string_view key;
    std::uint32_t code_point;
};

// What collect hands to the writers. Entries with the same key stand next to each other, and the
// writers that group characters by key depend on that. The two counts become warnings in
// write_peer_table.
struct Collected {
    std::vector<Entry> entries;
    long unmapped = 0;    // characters without a Unicode mapping
    long unwritable = 0;  // characters whose keys the format cannot hold
};

// Takes the characters' own keys first and then, for formats other than utf8, adds the preview
// records as further entries and sorts again. A character or record that is left out raises one of
// the two counts, except for characters without a key and repeated pairs.
Collected collect(const DictionaryImage& image, const CharSet& set, PeerFormat format) {
    Collected c;
    for (const std::uint16_t index : key_order(image, {0, set.slot_count})) {
        const std::string_view key = slot_key(image, index);
        // A character without a key is no loss, so it is not counted.
        if (key.empty()) continue;
        // The utf8 format writes its keys through table_line, so it takes whatever escapable_key
        // accepts. The other writers put the key bytes into their lines as they are, where a space
        // or control byte would break the line apart.
        const bool holds = format == PeerFormat::utf8 ? escapable_key(key) : peer_key(key);
        if (!holds) {
            ++c.unwritable;
            continue;
        }
        const std::uint32_t cp = unicode_of(set, static_cast<CharIndex>(index));
        if (cp == 0) {
            ++c.unmapped;
            continue;
        }
        c.entries.push_back({key, cp});
    }
    if (format == PeerFormat::utf8) return c;  // its preview section holds the records
    // The other formats hold several keys a character: the preview records
    // are further entries, each key's characters in the dictionary's order
    // (its slot's character before the records' ones).
    std::set<std::pair<std::string_view, std::uint32_t>> given;  // each pair once
    // Starting with the pairs from the slots keeps a record that repeats a slot's key and
    // character from being added a second time.
    for (const Entry& e : c.entries) given.emplace(e.key, e.code_point);
    for (std::size_t r = 0; r < preview_count(image.header); ++r) {
        const PreviewEntry e = preview_entry(image, r);
        const int index = character_of(set, e.code.lead, e.code.trail);
        // A code outside the set gives a negative index. It is turned into 0, the value that also
        // stands for no mapping, so one test below covers both cases.
        const std::uint32_t cp = index < 0 ? 0 : unicode_of(set, static_cast<CharIndex>(index));
        // Unlike an empty slot above, a record with an empty key counts as unwritable.
        if (e.key.empty() || !peer_key(e.key)) {
            ++c.unwritable;
            continue;
        }
        if (cp == 0) {
            ++c.unmapped;
            continue;
        }
        // The second member is true only when the pair is new, so a repeated record is passed over
        // without being counted.
        if (given.emplace(e.key, cp).second) c.entries.push_back({e.key, cp});
    }
    // The sort must be stable. If a slot gives "ab" to one character and a record gives "ab" to
    // another, the slot's character was added first and has to stay first, because the ibus
    // frequencies and the line order of the Rime dictionary follow this order.
    std::stable_sort(c.entries.begin(), c.entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return c;
}

std::string utf8_of(std::uint32_t cp) {
    std::string s;
    append_utf8(s, cp);
    return s;
}

// The lines of the preview records, in record order.
std::vector<std::string> preview_lines(const DictionaryImage& image, const CharSet& set, long& unmapped) {
    std::vector<std::string> lines;
    for (std::size_t r = 0; r < preview_count(image.header); ++r) {
        const PreviewEntry e = preview_entry(image, r);
        const int c = character_of(set, e.code.lead, e.code.trail);
        const std::uint32_t cp = c < 0 ? 0 : unicode_of(set, static_cast<CharIndex>(c));
        std::optional<std::string> line = table_line(e.key, TableSection::preview, utf8_of(cp));
        if (!line || cp == 0) {
            ++unmapped;
            continue;
        }
        lines.push_back(std::move(*line));
    }
    return lines;
}

// The preview records are not in c for this format, so they are read from the image again by
// preview_lines. Those it leaves out are added to unmapped, which is why the caller's count comes
// in by reference.
void write_utf8(const DictionaryImage& image, const CharSet& set, const Collected& c, TextWriter& out, long& unmapped) {
    const DicHeader& h = image.header;
    write_text(out, "# Input table written by untabulon from a " + set_description(set) +
                        " dictionary, characters in UTF-8, for reading.\n# Key width " + std::to_string(h.max_key_len) +
                        ", wildkey symbol " + wildkey_text(h.wildkey) + ".\n");
    if (h.preview_len > 0) {
        write_text(out, keyword_line(TableSection::preview));
        for (const std::string& line : preview_lines(image, set, unmapped)) write_text(out, line);
    }
    write_text(out, keyword_line(TableSection::dictionary));
    std::string characters;
    // Each round takes one run of equal keys, from i up to j, and writes it as one line. Entries
    // with the keys "a", "a", "b" give two lines, the first with two characters.
    for (std::size_t i = 0; i < c.entries.size();) {
        characters.clear();
        std::size_t j = i;
        for (; j < c.entries.size() && c.entries[j].key == c.entries[i].key; ++j)
            append_utf8(characters, c.entries[j].code_point);
        // Dereferenced without a test: this rests on collect having kept only keys that pass
        // escapable_key when the format is utf8.
        write_text(out, *table_line(c.entries[i].key, TableSection::dictionary, characters));
        i = j;
    }
}

// The key bytes used, in byte order, and the longest key.
std::string key_bytes(const Collected& c, std::size_t& longest) {
    // The set drops repeats and sorts the bytes: the keys "ba" and "ac" give "abc", with 2 as the
    // longest length.
    std::set<char> bytes;
    longest = 0;
    for (const Entry& e : c.entries) {
        bytes.insert(e.key.begin(), e.key.end());
        longest = std::max(longest, e.key.size());
    }
    return std::string(bytes.begin(), bytes.end());
}

// The header names the key bytes and the longest key, so all entries are scanned before the first
// line is written.
void write_fcitx(const Collected& c, TextWriter& out) {
    std::size_t longest = 0;
    const std::string keys = key_bytes(c, longest);
    write_lf_text(out, std::string(fcitx_table::key_code) + keys + "\n" + std::string(fcitx_table::length) +
                           std::to_string(longest) + "\n" + std::string(fcitx_table::data) + "\n");
    // One line for each pair, so a key with three characters takes three lines. The space can
    // divide key from character because peer_key lets no key contain one.
    for (const Entry& e : c.entries) write_lf_text(out, std::string(e.key) + " " + utf8_of(e.code_point) + "\n");
}

// The wildcard symbol has room in ibus-table when it is printable and no
// key byte.
bool ibus_wildcard(std::uint8_t wildkey, const std::string& keys) {
    // A wildkey of 0 fails the first comparison. A symbol such as * passes unless some key uses
    // it, since one byte cannot be both an input character and the wildcard.
    return wildkey > 0x20 && wildkey < 0x7F && keys.find(static_cast<char>(wildkey)) == std::string::npos;
}

// Returns whether the wildcard symbol found a place in the definition.
bool write_ibus(const CharSet& set, const Collected& c, const std::string& name, std::uint8_t wildkey,
                TextWriter& out) {
    std::size_t longest = 0;
    const std::string keys = key_bytes(c, longest);
    using namespace ibus_table;
    const auto setting = [](std::string_view key, std::string_view value) {
        return std::string(key) + " = " + std::string(value) + "\n";
    };
    std::string head = "### An ibus-table source written by untabulon from a " + set_description(set) +
                       " dictionary.\n" + std::string(magic) + "\n" + std::string(version) + "\n" +
                       std::string(begin_definition) + "\n";
    head += setting(ibus_table::name, name);
    head += setting(valid_input_chars, keys);
    head += setting(max_key_length, std::to_string(longest));
    head += setting(languages, set.locales);
    // The setting is left out altogether when the symbol does not fit. The return value repeats
    // this same test, so the caller's warning agrees with what was written here.
    if (ibus_wildcard(wildkey, keys)) head += setting(single_wildcard_char, std::string(1, static_cast<char>(wildkey)));
    head += std::string(end_definition) + "\n" + std::string(begin_table) + "\n";
    write_lf_text(out, head);
    // Characters of one key keep their order: a falling frequency.
    for (std::size_t i = 0; i < c.entries.size();) {
        std::size_t j = i;
        while (j < c.entries.size() && c.entries[j].key == c.entries[i].key) ++j;
        for (std::size_t k = i; k < j; ++k) {
            // The frequency falls by one along the run and ends at 1001: three characters of one
            // key get 1003, 1002 and 1001, and a single character gets 1001.
            write_lf_text(out, std::string(c.entries[k].key) + "\t" + utf8_of(c.entries[k].code_point) + "\t" +
                                   std::to_string(1000 + (j - k)) + "\n");
        }
        i = j;
    }
    write_lf_text(out, std::string(ibus_table::end_table) + "\n");
    return ibus_wildcard(wildkey, keys);
}

// The header asks Rime for the original order, so characters of one key are offered in the order
// of these lines, which is the order collect left them in.
void write_rime(const CharSet& set, const Collected& c, const std::string& name, TextWriter& out) {
    write_lf_text(out, "# A Rime dictionary written by untabulon from a " + set_description(set) + " dictionary.\n" +
                           std::string(rime_dict::header_begin) + "\nname: " + name +
                           "\nversion: \"1.0\"\nsort: original\nuse_preset_vocabulary: false\n" +
                           std::string(rime_dict::header_end) + "\n\n");
    for (const Entry& e : c.entries) write_lf_text(out, utf8_of(e.code_point) + "\t" + std::string(e.key) + "\n");
}

}  // namespace

// The one name serves as schema id, display name and dictionary reference, so it must match the
// name given to write_rime for the dictionary. Characters that collect leaves out bring no warning
// here.
void write_rime_schema(const DictionaryImage& image, const CharSet& set, const std::string& name, TextWriter& out) {
    std::size_t longest = 0;
    // The key bytes, printable ASCII, in a YAML string of double quotes.
    std::string keys;
    // Collecting for the rime format gives the alphabet exactly the bytes of the keys that
    // write_rime puts out. key_bytes returns a string of its own, so the loop does not depend on
    // the temporary Collected.
    for (const char c : key_bytes(collect(image, set, PeerFormat::rime), longest)) {
        // Without the backslash, a double quote among the key bytes would end the YAML string
        // early and a backslash would start an escape.
        if (c == '"' || c == '\\') keys += '\\';
        keys += c;
    }
    write_lf_text(out, "# A Rime schema written by untabulon, for the dictionary " + name +
                           ".dict.yaml.\nschema:\n"
                           "  schema_id: " +
                           name + "\n  name: " + name +
                           "\n  version: \"1.0\"\nengine:\n"
                           "  processors: [speller]\n  segmentors: [abc_segmentor]\n  translators: [table_translator]\n"
                           "speller:\n  alphabet: \"" +
                           keys + "\"\ntranslator:\n  dictionary: " + name + "\n");
}

// Collects the entries once, lets the writer for the format put them out, and reports what was
// left out only after the table is written, since the writers themselves add to what must be
// reported.
void write_peer_table(const DictionaryImage& image, const CharSet& set, PeerFormat format, const std::string& name,
                      TextWriter& out, int err_fd) {
    const Collected c = collect(image, set, format);
    const DicHeader& h = image.header;
    // A copy, because write_utf8 still adds the preview records it leaves out. The warning below
    // must use this count and not the one in c.
    long unmapped = c.unmapped;
    std::string warnings;
    const std::string fmt(peer_format_name(format));
    bool wild_written = false;
    switch (format) {
    case PeerFormat::utf8: write_utf8(image, set, c, out, unmapped); break;
    case PeerFormat::fcitx: write_fcitx(c, out); break;
    case PeerFormat::ibus: wild_written = write_ibus(set, c, name, h.wildkey, out); break;
    case PeerFormat::rime: write_rime(set, c, name, out); break;
    }
    if (format != PeerFormat::utf8) {
        // The utf8 table names the wildkey in its head comment, so it is exempt. For fcitx and
        // rime wild_written stays false, so any wildkey other than 0 is reported; for ibus it
        // depends on whether the symbol was free.
        if (h.wildkey != 0 && !wild_written) {
            warnings += "Warning: the " + fmt + " format has no place for the wildkey symbol " +
                        wildkey_text(h.wildkey) + "; left out\n";
        }
    }
    // For formats other than utf8 this count takes in preview records as well as characters.
    if (c.unwritable > 0) {
        warnings += "Warning: " + std::to_string(c.unwritable) + " characters whose keys the " + fmt +
                    " format cannot hold left out\n";
    }
    if (unmapped > 0) {
        warnings += "Warning: " + std::to_string(unmapped) + " characters without a Unicode mapping left out\n";
    }
    warn(err_fd, warnings);
}

}  // namespace glyphora::untabulon
