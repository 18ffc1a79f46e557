// SPDX-License-Identifier: GPL-3.0-or-later
// The run state of one lexitor run, passed to every stage.
#pragma once

#include "common/set_fit.h"
#include "common/text_stream.h"
#include "lexitor/dictionary.h"
#include "lexitor/exact_lookups.h"
#include "lexitor/lexitor.h"
#include "lexitor/options.h"
#include "lexitor/output_line.h"
#include "lexitor/run_entries.h"
#include "lexitor/scanners.h"
#include "lexitor/wild_scans.h"

namespace glyphora::lexitor {

struct LexitorContext {
    LexitorOptions options;
    Loops loops = Loops::fast;
    Dictionary input;
    Dictionary output;
    // The set GB, HZ, Big5 and QuWei tokens are read in: the input mode's,
    // which a dictionary named on the same side does not change. What they
    // name passes the range test of the input dictionary's set.
    const CharSet* text_set = &gb2312_set;
    TextForm text_form = TextForm::codes;  // how output entries write characters
    // Whether GB or Big5 text read without -u is UTF-8 after all: tested
    // piece by piece until the first byte that is no UTF-8.
    bool sniffing = false;
    Utf8Scan sniff;
    // Which set the codes at the start of text input are in, for a warning
    // when it is not the one read (or the text is no UTF-8 for -u).
    bool legacy_sniffing = false;
    LegacyScan legacy;
    CodeOf code_of = nullptr;  // the code text of each output entry
    const void* code_context = nullptr;
    bool wildkey_view = false;  // the output side is the input dictionary
    ScanState scan;
    LongKey long_key;       // a key too long to hold, as scan.long_key
    CandidateList exact;    // lookup_key results
    CandidateList scanned;  // scan_wildkey and scan_preview results
    TextWriter out;
    OutputLine line;
    RunEntries runs;  // key input: the output entries in key-index order
    // Bytes of keys read while the input's prefix tables are not built.
    std::size_t key_bytes_searched = 0;
};

// The bytes of keys a run reads, its keys found by searching the key
// index, before it builds the input's prefix tables: a short run (a line
// typed) is over before a table of every prefix (a megabyte for a full
// Wubi dictionary) would pay for its building; a long one builds it early.
inline constexpr std::size_t key_bytes_before_prefix_tables = 16384;

// Counts n bytes of keys that the prefix tables would answer (a piece of
// key input; a wildcard token), and builds the tables once they reach
// key_bytes_before_prefix_tables. Out of the loops' way: a test of one
// counter until then.
inline void count_key_bytes(LexitorContext& ctx, std::size_t n) {
    if (ctx.key_bytes_searched >= key_bytes_before_prefix_tables) [[likely]]
        return;
    ctx.key_bytes_searched += n;
    if (ctx.key_bytes_searched >= key_bytes_before_prefix_tables) ctx.input.build_prefix_tables();
}

inline const Dictionary& output_side(const LexitorContext& ctx) { return ctx.wildkey_view ? ctx.input : ctx.output; }

// A long token (scan.long_token) in wildkey mode: whether it can match
// anything (the bytes past those it holds are all the wildkey symbol), and
// how many of them there are; they follow the token in its echo.
inline bool long_token_matches(const LexitorContext& ctx) { return ctx.long_key.decoder.tail_is_symbol(); }
inline std::size_t long_token_extra(const LexitorContext& ctx) {
    return ctx.long_key.decoder.decoded_length() - KeyDecoder::kept;
}

// The direct conversion loop over the whole input.
void convert_stream(LexitorContext& ctx, TextReader& in);

// The loop of output mode w: wildcard and preview lookups.
void wildkey_loop(LexitorContext& ctx, TextReader& in);

// The candidates of a token of output mode w: a token that begins with ESC
// or Ctrl-E asks the preview records, and loses that marker (it is neither
// matched nor echoed); any other asks the keys. What answers it fast is
// built for the first token that asks; walks use the plain scans instead.
void wildkey_candidates(LexitorContext& ctx, std::string_view& token, CandidateList& list, bool walks);

// Both loops as plain as they can be written: each token's candidates, each
// formed into its entry and appended to a line apart, which is written when
// line_full says so and at the end of its input line. The fast loops are
// held to it byte for byte; it also serves what they do not (entries too
// long to prepare, lines that may hold a 0x0A, text read in a set other
// than the dictionary's). With walks, the lookups are the plain walks too.
void plain_loop(LexitorContext& ctx, TextReader& in, bool walks);

// Ends the run when a write to standard output has failed.
void check_output(const LexitorContext& ctx);

// Reads the next piece of input, keeping the bytes the cursor still holds
// (from pos to end); a piece that begins a line counts it and resets the HZ
// state. False at the end of the input.
bool next_input(LexitorContext& ctx, TextReader& in, LineCursor& cursor);

// After the tokens of a piece: the output line is written when the input
// line ended, and a failed write ends the run.
void end_piece(LexitorContext& ctx, const LineCursor& cursor);

}  // namespace glyphora::lexitor
