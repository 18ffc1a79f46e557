// SPDX-License-Identifier: GPL-3.0-or-later
// The run state of one lexitor run, passed to every stage.
#pragma once

#include "common/text_stream.h"
#include "lexitor/dictionary.h"
#include "lexitor/lookups.h"
#include "lexitor/options.h"
#include "lexitor/output_line.h"
#include "lexitor/run_entries.h"
#include "lexitor/scanners.h"

namespace glyphora::lexitor {

struct LexitorContext {
    LexitorOptions options;
    Dictionary input;
    Dictionary output;
    bool wildkey_view = false;  // the output side is the input dictionary
    ScanState scan;
    CandidateList exact;    // lookup_key results
    CandidateList scanned;  // scan_wildkey and scan_preview results
    TextWriter out;
    OutputLine line;
    RunEntries runs;  // key input: the output entries in key-index order
};

inline const Dictionary& output_side(const LexitorContext& ctx) { return ctx.wildkey_view ? ctx.input : ctx.output; }

// The direct conversion loop over the whole input.
void convert_stream(LexitorContext& ctx, TextReader& in);

// The loop of output mode w: wildcard and preview lookups.
void wildkey_loop(LexitorContext& ctx, TextReader& in);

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
