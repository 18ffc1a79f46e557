// SPDX-License-Identifier: GPL-3.0-or-later
// Micro-benchmarks of the hot paths: the line reader, the token scanners,
// the output line, the lookups, the dictionary load, and compiling a table
// against decompiling its dictionary.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "common/char_codes.h"
#include "common/dictionary_file.h"
#include "common/text_stream.h"
#include "common/unicode.h"
#include "lexitor/dictionary.h"
#include "lexitor/exact_lookups.h"
#include "lexitor/output_line.h"
#include "lexitor/prefix_table.h"
#include "lexitor/scanners.h"
#include "lexitor/wild_scans.h"
#include "tabulon/tabulon.h"
#include "untabulon/untabulon.h"

using namespace glyphora;
using namespace glyphora::lexitor;

namespace {

// An anonymous file in memory with these bytes as its content, rewound so that the first read
// starts at byte 0. The caller owns the descriptor and closes it. Given an empty string it is
// simply an empty file, which the Big5 benchmarks use as the output of a compile.
int memory_file(const std::string& bytes) {
    const int fd = memfd_create("bench", MFD_CLOEXEC);
    std::size_t done = 0;
    while (done < bytes.size()) done += static_cast<std::size_t>(::write(fd, bytes.data() + done, bytes.size() - done));
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

// Lines of 30 two-byte characters and a CR LF, 62 bytes each, added until the size is reached.
// Lines are kept whole, so the text may run past the size asked for: gb_text(60) gives 62 bytes.
// The seed is fixed, so every run measures the same text.
std::string gb_text(std::size_t bytes) {
    std::string text;
    unsigned seed = 1;
    while (text.size() < bytes) {
        for (int i = 0; i < 30; ++i) {
            // Unsigned arithmetic wraps, as this generator needs. The shift by 8 below drops the
            // low bits, which repeat after few steps when the modulus is a power of two.
            seed = seed * 1103515245 + 12345;
            const BytePair b = gb_bytes(static_cast<CharIndex>((seed >> 8) % gb_slot_count));
            text += char(b.lead);
            text += char(b.trail);
        }
        text += "\r\n";
    }
    return text;
}

// A GB dictionary of width 4 with a key for every character: two or three
// letters from the index, so every two-letter prefix has a run of keys.
Dictionary sample_dictionary() {
    Dictionary d;
    d.set = &gb2312_set;
    // Keys of 4 bytes, '?' as the wildcard, and 600 bytes of preview: 100 records of 6, a key of 4
    // and a character of 2.
    d.image.header = {1, 4, '?', 600};
    d.image.set = CharSetId::gb2312;
    d.image.slots.assign(gb_slot_count * 4, '\0');
    for (int i = 0; i < gb_slot_count; ++i) {
        char* slot = &d.image.slots[i * 4];
        // The first three letters are the digits of i in base 25, the lowest first, so no two
        // slots share a key while i is below 15,625. Every third slot gets a fourth letter. Slot
        // 999 is 24 + 14 * 25 + 1 * 625, which gives "yob", and 999 % 7 is 5, which gives the 'f'
        // of "yobf".
        slot[0] = char('a' + i % 25);
        slot[1] = char('a' + i / 25 % 25);
        slot[2] = char('a' + i / 625 % 25);
        if (i % 3 == 0) slot[3] = char('a' + i % 7);
    }
    // Comes after the loop, since the index is made from the keys in the slots.
    d.build_key_index();
    // One record of zeros stays behind the 100 that the header counts.
    d.image.preview.assign(600 + 6, '\0');
    for (int r = 0; r < 100; ++r) {
        char* rec = &d.image.preview[r * 6];
        // A key of one letter, the other three bytes left zero. With 100 records and 25 letters,
        // each letter is the key of four records.
        rec[0] = char('a' + r % 25);
        const BytePair b = gb_bytes(static_cast<CharIndex>(r));
        rec[4] = char(b.lead);
        rec[5] = char(b.trail);
    }
    return d;
}

void BM_ReadPieces(benchmark::State& state) {
    const std::string text = gb_text(8 << 20);
    const int fd = memory_file(text);
    LinePiece piece;
    for (auto _ : state) {
        ::lseek(fd, 0, SEEK_SET);
        // A new reader for each pass, made after the descriptor is rewound, so that nothing
        // buffered in the last pass is left in it.
        TextReader in = make_reader(fd);
        std::size_t n = 0;
        while (next_piece(in, piece)) n += static_cast<std::size_t>(piece.end - piece.begin);
        benchmark::DoNotOptimize(n);
    }
    // Counts the whole text, line ends included, whatever part of it the pieces cover.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    ::close(fd);
}
BENCHMARK(BM_ReadPieces)->Unit(benchmark::kMillisecond);

// Range 0 is the mode and range 1 tells whether the text is HZ. A short sample line is doubled
// until it holds at least 4000 bytes, so the 60 bytes of GB text become 7680.
void BM_NextToken(benchmark::State& state) {
    const auto mode = static_cast<Mode>(state.range(0));
    const bool hz = state.range(1) != 0;
    std::string line;
    switch (mode) {
    case Mode::dictionary: line = "zh zhi zhong ab aaa abc k w qq "; break;
    case Mode::quwei: line = "1601 1602 8794 5448 2590 4327 "; break;
    // The cut to 60 bytes takes the CR LF off the single line of gb_text, as the doubling below
    // would otherwise put line ends inside the line.
    default: line = hz ? "~{0!0\"VP9z~} ~{7V~}" : gb_text(60).substr(0, 60);
    }
    while (line.size() < 4000) line += line;
    line += "\n";
    std::string work;
    std::string_view token;
    for (auto _ : state) {
        // Each pass scans its own copy of the line. The copy is timed too, but after the first
        // pass work has the room already, so it costs a move of bytes and no allocation.
        work = line;
        ScanState scan;
        scan.hz_text = hz;
        LineCursor cursor{work.data(), work.data() + work.size(), true};
        int n = 0;
        while (cursor.pos < cursor.end && next_token(scan, cursor, mode, token)) ++n;
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_NextToken)
    ->Args({int(Mode::dictionary), 0})
    ->Args({int(Mode::text), 0})
    ->Args({int(Mode::text), 1})
    ->Args({int(Mode::quwei), 0});

// UTF-8 text: the text loop's scanner, which decodes three-byte characters
// on the spot, against the plain one (next_utf8 and the reading of each).
void BM_Utf8Scan(benchmark::State& state) {
    const bool fast = state.range(0) == 0;
    std::string line;
    for (int i = 0; line.size() < 4000; ++i) {
        // Steps of 97 scatter the characters over the set. As 6763 is prime, none comes twice
        // before all have come, and the line is full long before that.
        append_utf8(line, unicode_of(gb2312_set, static_cast<CharIndex>((i * 97) % 6763)));
        if (i % 9 == 8) line += "\xEF\xBC\x8C";  // a symbol
    }
    line += "\n";
    const std::uint16_t* const reading = unicode_reading(gb2312_set);
    std::string_view token;
    for (auto _ : state) {
        ScanState scan;
        scan.utf8_set = &gb2312_set;
        LineCursor cursor{line.data(), line.data() + line.size(), true};
        int n = 0;
        std::uint16_t value = 0;
        if (fast) {
            while (cursor.pos < cursor.end && next_utf8_char(scan, cursor, reading, token, value)) n += value;
        } else {
            // The plain scanner gives only the bytes of the character, so its code point and index
            // are worked out here. The fast one hands over its reading in value, and both sides
            // thus end with a number for each character.
            while (cursor.pos < cursor.end && next_utf8_plain(scan, cursor, token))
                n += index_of_unicode(gb2312_set, next_utf8(token).code_point);
        }
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_Utf8Scan)->Arg(0)->Arg(1);

// The slot of a GBK code as the sum of two looked-up terms (what the text
// loops take) against the range tests of code_space_index.
void BM_CodeSpaceSlot(benchmark::State& state) {
    const bool terms = state.range(0) == 0;
    std::string codes;
    // A stride of 7919 slots keeps neighbouring codes far apart in the set. The 8192 bytes make
    // 4096 codes, so i stays near 32 million at most, well inside an int.
    for (int i = 0; codes.size() < 8192; i += 7919) {
        const BytePair b = bytes_of(gbk_set, static_cast<CharIndex>(i % gbk_set.slot_count));
        codes += {static_cast<char>(b.lead), static_cast<char>(b.trail)};
    }
    for (auto _ : state) {
        long sum = 0;
        for (std::size_t i = 0; i + 1 < codes.size(); i += 2) {
            const auto lead = static_cast<std::uint8_t>(codes[i]);
            const auto trail = static_cast<std::uint8_t>(codes[i + 1]);
            // The choice is the same for a whole run, so its test is predicted and weighs alike on
            // both sides.
            sum += terms ? character_of(gbk_set, lead, trail) : code_space_index(gbk_set.space, lead, trail);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(codes.size() / 2));
}
BENCHMARK(BM_CodeSpaceSlot)->Arg(0)->Arg(1);

// The run of a key's prefix: from the prefix table (Arg 0) and by the
// search of the packed numbers (Arg 1), over the keys of a dictionary that
// keys all of GB 2312 with four letters, some cut short.
void BM_PrefixRun(benchmark::State& state) {
    std::vector<std::string> texts;
    for (int i = 0; i < gb2312_set.slot_count; ++i) {
        texts.push_back(
            {char('a' + i % 25), char('a' + i / 25 % 25), char('a' + i / 625 % 25), char('a' + i * 7 % 25)});
    }
    // These are views into the strings of texts, which must stay unchanged and alive as long as
    // the keys are in use. The tokens below are copies.
    const std::vector<std::string_view> keys(texts.begin(), texts.end());
    const KeyIndex index = make_entry_index(keys);
    const PrefixTable table(index);
    std::vector<std::string> tokens;
    // Tokens of one to four letters in turn, cut from keys far apart: i = 0 gives "a" from "aaaa",
    // and each i with i % 4 equal to 3 gives a whole key.
    for (int i = 0; i < 1024; ++i) tokens.push_back(texts[(i * 7919) % texts.size()].substr(0, 1 + i % 4));
    const bool from_table = state.range(0) == 0;
    for (auto _ : state) {
        std::size_t sum = 0;
        for (const std::string& t : tokens) {
            const IndexRange r = from_table ? table.run(t) : packed_prefix_range(index, t);
            sum += r.end - r.begin;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(tokens.size()));
}
BENCHMARK(BM_PrefixRun)->Arg(0)->Arg(1);

void BM_PutCandidates(benchmark::State& state) {
    const int fd = ::open("/dev/null", O_WRONLY);
    TextWriter out = make_writer(fd);
    OutputLine line;
    // Every candidate gets the same four-byte code from the callback, so the time is that of
    // filling the line and not of finding codes.
    prepare_output_line(
        line, out, gb2312_set, TextForm::codes, [](const void*, CharIndex) { return std::string_view("1601", 4); },
        nullptr, true);
    line.buf.resize(256);
    CharIndex candidates[1000];
    for (int i = 0; i < 1000; ++i) candidates[i] = static_cast<CharIndex>(i);
    for (auto _ : state) {
        // Five calls of 200 candidates make the 1000 items counted below, and the line is ended
        // once after them.
        for (int i = 0; i < 1000; i += 200) put_candidates(line, "", candidates + i, 200);
        end_line(line);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
    ::close(fd);
}
BENCHMARK(BM_PutCandidates);

// The lookups, each fast one (Arg 0) beside the plain walk that gives the
// same answer (Arg 1). "yobf" is the key of one character; the wildcard
// tokens have the same length, so each is measured against the exact
// lookup of a key as long.
void BM_LookupKey(benchmark::State& state) {
    Dictionary d = sample_dictionary();
    CandidateList list;
    const bool walk = state.range(0) != 0;
    for (auto _ : state) {
        if (walk) {
            lookup_key_walk(d, "yobf", list);
        } else {
            lookup_key(d, "yobf", list);
        }
        benchmark::DoNotOptimize(list.count);
    }
    state.SetLabel(walk ? "walk" : "packed run");
}
BENCHMARK(BM_LookupKey)->Arg(0)->Arg(1);

using Scan = void (*)(const Dictionary&, const WildToken&, CandidateList&);

// One scan, the fast one or (range 0 not 0) the walk it is tested against.
void scan_case(benchmark::State& state, const Dictionary& d, const char* token, Scan fast, Scan walk_scan) {
    CandidateList list;
    const bool walk = state.range(0) != 0;
    const Scan scan = walk ? walk_scan : fast;
    const WildToken t = parse_wild_token(token, d.wildkey());
    for (auto _ : state) {
        scan(d, t, list);
        benchmark::DoNotOptimize(list.count);
    }
    state.SetLabel(std::string(token) + (walk ? ", walk" : ", bitsets") + ", " + std::to_string(list.count) + " found");
}

void BM_ScanWildkey(benchmark::State& state) {
    static const char* const tokens[] = {"kq?", "??bf", "y?b?", "?o?f", "???f"};
    // Static, because the library calls this function again for other arguments and iteration
    // counts, and the dictionary need be built only once. All the tokens are prepared here, which
    // keeps that work out of the timed scans.
    static const Dictionary d = [] {
        Dictionary s = sample_dictionary();
        for (const char* token : tokens) s.prepare_wildkey(parse_wild_token(token, s.wildkey()));
        return s;
    }();
    scan_case(state, d, tokens[state.range(1)], scan_wildkey, scan_wildkey_walk);
}
// The second list holds indexes into tokens and must grow or shrink with that array.
BENCHMARK(BM_ScanWildkey)->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4}});

// A dictionary whose keys are all one key of 8 bytes: every token of a
// wildcard or not finds a full list.
void BM_EqualKeys(benchmark::State& state) {
    // Range 0 picks the bitsets (0), the walk (1) or the exact lookup (2), which takes the key
    // itself and not the token. Range 1 picks the wildcard token.
    static const Dictionary d = [] {
        Dictionary s;
        s.image.header = {1, 8, '?', 0};
        s.image.set = CharSetId::gb2312;
        // The key fills all 8 bytes of its slot, so no zero byte ends it.
        s.image.slots.assign(gb_slot_count * 8, 'k');
        s.build_key_index();
        // Both tokens are prepared with the same '?' that the header names and that the parse
        // below uses.
        s.prepare_wildkey(parse_wild_token("?kkkkkkk", '?'));
        s.prepare_wildkey(parse_wild_token("????????", '?'));
        return s;
    }();
    CandidateList list;
    const bool exact = state.range(0) == 2;
    const WildToken token = parse_wild_token(state.range(1) ? "????????" : "?kkkkkkk", '?');
    for (auto _ : state) {
        if (exact) {
            lookup_key(d, "kkkkkkkk", list);
        } else if (state.range(0)) {
            scan_wildkey_walk(d, token, list);
        } else {
            scan_wildkey(d, token, list);
        }
        benchmark::DoNotOptimize(list.count);
    }
    state.SetLabel(exact ? "exact kkkkkkkk" : std::string(token.text) + (state.range(0) ? ", walk" : ", bitsets"));
}
BENCHMARK(BM_EqualKeys)->ArgsProduct({{0, 1, 2}, {0, 1}});

// Preview lookups among 10,000 records (keys as the slots' keys), against
// the exact lookup of BM_LookupKey.
void BM_ScanPreview(benchmark::State& state) {
    static const char* const tokens[] = {"yobf", "y?bf", "a"};
    static const Dictionary d = [] {
        Dictionary s = sample_dictionary();
        const std::size_t records = 10000;
        // The length has 16 bits: 10,000 records of 6 bytes are 60,000, and more than 10,922
        // records would not fit.
        s.image.header.preview_len = static_cast<std::uint16_t>(records * 6);
        s.image.preview.assign(records * 6 + 6, '\0');
        for (std::size_t r = 0; r < records; ++r) {
            char* rec = &s.image.preview[r * 6];
            // Takes the whole 4 bytes of the slot, with the zero that ends a shorter key. Records
            // past the last slot start again from slot 0, so the early keys occur twice.
            std::memcpy(rec, s.slot(static_cast<int>(r % gb_slot_count)), 4);
            const BytePair b = gb_bytes(static_cast<CharIndex>(r % gb_slot_count));
            rec[4] = char(b.lead);
            rec[5] = char(b.trail);
        }
        // Done after the records are in place, since they are what the tokens are prepared
        // against.
        for (const char* token : tokens) s.prepare_preview(parse_wild_token(token, s.wildkey()));
        return s;
    }();
    scan_case(state, d, tokens[state.range(1)], scan_preview, scan_preview_walk);
}
BENCHMARK(BM_ScanPreview)->ArgsProduct({{0, 1}, {0, 1, 2}});

void BM_LoadDictionary(benchmark::State& state) {
    const Dictionary sample = sample_dictionary();
    // A header of 16 bytes with the same first three values as the sample's; the rest stays zero,
    // and the slots follow at once. The sample's preview is not written.
    std::string file(16, '\0');
    file[0] = 1;
    file[1] = 4;
    file[2] = '?';
    file.append(sample.image.slots.begin(), sample.image.slots.end());
    // A writable array, since mkdtemp puts the name it chose in place of the X's.
    char dir[] = "/tmp/glyphora-bench-XXXXXX";
    if (::mkdtemp(dir) == nullptr) return;
    const std::string path = std::string(dir) + "/bench.dic";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    for (auto _ : state) {
        // A new dictionary for each pass, so that no load finds the memory of the one before. Its
        // destruction is timed as well.
        Dictionary d;
        load_dictionary(d, path, nullptr, Big5Layout::eten);
        d.build_key_index();
        benchmark::DoNotOptimize(d.key_order(0).data());
    }
    ::unlink(path.c_str());
    ::rmdir(dir);
}
BENCHMARK(BM_LoadDictionary)->Unit(benchmark::kMicrosecond);

// A Big5 table with a five-letter key for every one of the 13,094
// characters, as ETen codes.
std::string full_big5_table() {
    // Each character takes a line of 9 bytes: five letters, a space, the two-byte code and a line
    // end. The letters come from a fixed seed, so the table is the same in every benchmark that
    // uses it; two characters may draw the same key.
    std::string table = "BEGINDICTIONARY\n";
    unsigned seed = 7;
    for (int i = 0; i < big5_slot_count; ++i) {
        const BytePair b = big5_bytes(static_cast<CharIndex>(i), Big5Layout::eten);
        // The codes from 0xC6A1 to the end of that lead byte get no line. They are passed over
        // before any letter is drawn, so they do not move the seed on.
        if (b.lead == 0xC6 && b.trail >= 0xA1) continue;
        for (int k = 0; k < 5; ++k) {
            seed = seed * 1103515245 + 12345;
            table += char('a' + (seed >> 16) % 26);
        }
        table += ' ';
        table += char(b.lead);
        table += char(b.trail);
        table += '\n';
    }
    return table;
}

// The table is made once and rewound before each compile, which leaves the descriptor at the end
// of what it read. The option -k5 goes with the table's keys of five letters.
void BM_CompileFullBig5Table(benchmark::State& state) {
    const int in = memory_file(full_big5_table());
    const int null = ::open("/dev/null", O_WRONLY);
    for (auto _ : state) {
        ::lseek(in, 0, SEEK_SET);
        if (tabulon::run_tabulon({"-mb", "-k5"}, nullptr, in, null, 2) != 0) state.SkipWithError("failed");
    }
    ::close(in);
    ::close(null);
}
BENCHMARK(BM_CompileFullBig5Table)->Unit(benchmark::kMicrosecond);

void BM_DecompileFullBig5Dictionary(benchmark::State& state) {
    const int table = memory_file(full_big5_table());
    const int dic = memory_file("");
    // Compiled once, outside the timing. The writing leaves dic at its end, so each pass below
    // rewinds it first.
    tabulon::run_tabulon({"-mb", "-k5"}, nullptr, table, dic, 2);
    const int null = ::open("/dev/null", O_WRONLY);
    for (auto _ : state) {
        ::lseek(dic, 0, SEEK_SET);
        if (untabulon::run_untabulon({}, nullptr, dic, null, 2) != 0) state.SkipWithError("failed");
    }
    ::close(table);
    ::close(dic);
    ::close(null);
}
BENCHMARK(BM_DecompileFullBig5Dictionary)->Unit(benchmark::kMicrosecond);

// The key order of every character of a fully keyed Big5 dictionary, the
// sort that the decompiler and the key index of lexitor share.
void BM_KeyOrderFullBig5(benchmark::State& state) {
    const int table = memory_file(full_big5_table());
    const int dic = memory_file("");
    tabulon::run_tabulon({"-mb", "-k5"}, nullptr, table, dic, 2);
    ::lseek(dic, 0, SEEK_SET);
    TextReader in = make_reader(dic);
    // The image is read once and stays in memory, so the loop times the ordering alone and no
    // reading.
    const DictionaryImage image = read_dictionary(in, Big5Layout::eten);
    for (auto _ : state) benchmark::DoNotOptimize(key_order(image, {0, big5_slot_count}).data());
    ::close(table);
    ::close(dic);
}
BENCHMARK(BM_KeyOrderFullBig5)->Unit(benchmark::kMicrosecond);

}  // namespace

// Makes the main function, which runs the benchmarks that the BENCHMARK lines registered before it
// starts. It has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
