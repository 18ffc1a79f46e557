// SPDX-License-Identifier: GPL-3.0-or-later
// Wildcard and preview lookups: the keys, and the preview records, that a
// token matches by WildToken's rule. Each fast scan has a plain walk beside
// it that tests every key with WildToken::matches, the reference it is
// tested and measured against.
#pragma once

#include "lexitor/candidates.h"
#include "lexitor/dictionary.h"
#include "lexitor/wild_token.h"

namespace glyphora::lexitor {

// Keyed characters whose key matches the token, in key order, level by
// level; at most 255. Nothing found, and always for an empty token: entry
// 0 is -1. A token with a fixed byte after a symbol needs
// Dictionary::prepare_wildkey first.
void scan_wildkey(const Dictionary& input, const WildToken& token, CandidateList& list);
void scan_wildkey_walk(const Dictionary& input, const WildToken& token, CandidateList& list);

// Characters of the preview records whose key matches the token, in record
// order, at most 256; an empty token matches every record. Codes that name
// no character of the set are skipped. Needs Dictionary::prepare_preview.
void scan_preview(const Dictionary& input, const WildToken& token, CandidateList& list);
void scan_preview_walk(const Dictionary& input, const WildToken& token, CandidateList& list);

}  // namespace glyphora::lexitor
