// Writing a dictionary as an input table that the table compiler reads
// back into the same header and the same key text in every slot and record.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dictionary_file.h"
#include "text_stream.h"

namespace glyphora::untabulon {

enum class Section { preview, dictionary };

// The key text written so that the compiler's key scan and escape decoding
// give it back unchanged; none when a byte of 0x80 or above makes that
// impossible. An empty key is written as nothing (the line then begins
// with the space that ends the key).
std::optional<std::string> escaped_key(std::string_view key, Section section);

// The same, appended to out; false (out unchanged) when it cannot be written.
bool append_escaped_key(std::string& out, std::string_view key, Section section);

// The table compiler's command line that rebuilds the dictionary.
std::string rebuild_command(const DicHeader& header, bool hk_layout);

// Writes the comment lines, the preview section and the dictionary section
// of a dictionary read with its levels joined (read_dictionary). Warnings
// (keys that cannot be written) go to err_fd. The bytes behind the NUL of
// a slot's key are cleared on the way.
void write_table(DictionaryImage& image, bool hk_layout, TextWriter& out, int err_fd);

}  // namespace glyphora::untabulon
