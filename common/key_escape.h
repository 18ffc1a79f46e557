// SPDX-License-Identifier: GPL-3.0-or-later
// Backslash escapes in key text: decoded in place where a key is read,
// written where a key is put into a table.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/table_format.h"

namespace glyphora {

// Decodes the escapes of a NUL-terminated key in place:
//   \0dd and \1dd with octal digits d  one byte of that value (0..127);
//                                       a value of 0 ends the key there
//   \ and any other decimal digit       invalid: ends the run with
//                                       "Error input keys at line: N"
//   \ and any other byte                that byte
//   \ at the very end                   dropped
// Only bytes up to the old terminating NUL are read; where the key became
// shorter, the bytes after its new NUL keep their old values.
void unescape_key(char* key, long line_number);

// The key text written so that a table's key scan and unescape_key give it
// back unchanged in the given section: control bytes, space and DEL as
// three octal digits, a backslash doubled, a first '#' or '*' (a comment)
// escaped, and in the preview section the keyword that would end it. None
// when a byte of 0x80 or above makes that impossible. An empty key is
// written as nothing (the line then begins with the space that ends it).
std::optional<std::string> escaped_key(std::string_view key, TableSection section);

// Whether escaped_key can write the key: no byte of 0x80 or above.
bool escapable_key(std::string_view key);

// Whether escaped_key writes the key otherwise than as it stands.
bool key_needs_escape(std::string_view key, TableSection section);

}  // namespace glyphora
