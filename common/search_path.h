// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a dictionary file: the name as given, else HZINPUTDIR/name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

// Value of a variable in an environment block (NAME=value strings ending
// with a null pointer), or null when it is not set.
const char* env_value(const char* const* envp, std::string_view name);

// A path a dictionary was looked for at, and why it did not open there
// (an errno value; EISDIR for a directory).
struct OpenAttempt {
    std::string path;
    int error = 0;
};

// The open read-only descriptor on the dictionary, or -1 and where it was
// looked for. The name is tried as it stands first; then, when an
// environment is given and HZINPUTDIR is set in it, its value, "/" and the name joined as they are, whatever the
// length. A directory does not count as an opened file.
struct FoundDictionary {
    int fd = -1;
    std::vector<OpenAttempt> tried;  // in order, when fd is -1
    bool searched_dir = false;       // HZINPUTDIR was set, and tried
    bool search_path = true;         // false for a program that takes names as they stand (no environment)
};
FoundDictionary find_dictionary(const std::string& name, const char* const* envp);

// The descriptor alone, or -1.
int open_dictionary(const std::string& name, const char* const* envp);

// The line after "Unable to open file": why it did not open, and where it
// was looked for.
std::string where_not_found(const FoundDictionary& found);

// Closes a descriptor the run opened when the scope that opened it ends,
// on the fatal path too. A negative descriptor is left alone.
struct FileCloser {
    int fd = -1;
    explicit FileCloser(int fd_) : fd(fd_) {}
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
    ~FileCloser();
};

}  // namespace glyphora
