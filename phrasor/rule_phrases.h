// SPDX-License-Identifier: GPL-3.0-or-later
// Phrases coded by a rule: the characters' codes from a dictionary of any
// set or a table of fcitx5, ibus-table or Rime, the rule given, the table's
// own or Wubi 86's, for running text or a word list, written as a phrase
// list or as lines of a table; and the check of a table's phrases against
// its rule.
#pragma once

#include "common/text_stream.h"
#include "phrasor/options.h"

namespace glyphora::phrasor {

// The run of the options by_rule names; ends the run on a fault.
void run_by_rule(const PhrasorOptions& options, const char* const* envp, int in_fd, TextWriter& out, int err_fd);

}  // namespace glyphora::phrasor
