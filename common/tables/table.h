// SPDX-License-Identifier: GPL-3.0-or-later
// An input table as every table format holds it: its entries in source
// order and its settings. Each format's module reads into this value and
// writes from it; what a format has no field for is kept as it stands, so
// that a writer of the same format can give it back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/tables/line_grammar.h"

namespace glyphora {

struct TableEntry {
    std::string code;                                 // the key the entry is typed with
    std::string text;                                 // what it gives: a character or a phrase
    std::optional<double> weight;                     // Rime's weight, ibus-table's frequency
    bool weight_is_percent = false;                   // Rime's "10%": a share, not a count
    std::string stem;                                 // Rime's stem column, ibus-table's construct code (goucima)
    TableSection section = TableSection::dictionary;  // a preview record, in the native formats
    long line = 0;                                    // where the source gives it (a database: the row's id)
};

// The grammar a phrase rule is written in: it is kept as the source wrote it.
enum class RuleGrammar { fcitx, ibus, rime };

struct PhraseRule {
    RuleGrammar grammar = RuleGrammar::fcitx;
    std::vector<std::string> lines;  // one rule a line: "e2=p11+p12+p21+p22", "ce2:p11+p12+p21+p22"
};

// A pattern of codes the source keeps from encoding, and the line it is on.
struct TablePattern {
    std::string text;
    long line = 0;
};

// A setting of the source that none of the fields names, as it stands.
struct TableSetting {
    std::string name;
    std::string value;
};

struct Table {
    std::string name;
    std::string key_letters;  // the bytes keys are made of
    int max_code_length = 0;  // 0: not given
    std::string wildcards;    // the symbols that stand for any one key byte
    std::optional<PhraseRule> phrase_rule;
    std::vector<TablePattern> exclude_patterns;
    std::string invalid_leads;  // bytes no code begins with (fcitx5's InvalidChar)
    std::vector<TableSetting> settings;
    std::vector<std::string> import_tables;  // Rime's import_tables: tables whose entries this one takes in
    std::vector<std::string> comments;       // the comment lines a writer begins with, without their lead
    bool has_preview = false;                // the native formats: the table has a preview section, perhaps empty
    std::vector<TableEntry> entries;
};

// Appends an entry of the code and text to the section.
void add_entry(Table& table, std::string_view code, std::string text, TableSection section);

// Whether a name can stand in a header line of every format: a byte below
// 0x20 or a 0x7F would end the line or hide what follows it.
bool is_one_line_name(std::string_view name);

// The value of a setting kept as it stands, if the table has it.
const std::string* setting_of(const Table& table, const std::string& name);

}  // namespace glyphora
