// SPDX-License-Identifier: GPL-3.0-or-later
// The representations a side of a conversion takes: the core's one word
// for what it reads and writes, set by the command line.
#pragma once

namespace glyphora::lexitor {

// Representation of one side of a conversion.
enum class Mode {
    dictionary,  // keys of a dictionary file
    text,        // the codes of a set (its letter): GB 2312 (HZ with -h), Big5, GBK, Big5-HKSCS
    wildkey,     // output only: keys with wildcard and preview lookups
    quwei,
};

}  // namespace glyphora::lexitor
