// Backslash escapes in key text, decoded in place.
#pragma once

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

}  // namespace glyphora
