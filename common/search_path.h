// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a dictionary file: the name as given, else HZINPUTDIR/name.
#pragma once

#include <string>
#include <string_view>

namespace glyphora {

// Value of a variable in an environment block (NAME=value strings ending
// with a null pointer), or null when it is not set.
const char* env_value(const char* const* envp, std::string_view name);

// An open read-only descriptor on the dictionary, or -1. The name is tried
// as it stands first; then, when HZINPUTDIR is set, its value, "/" and the
// name joined as they are, whatever the length. A directory does not count
// as an opened file.
int open_dictionary(const std::string& name, const char* const* envp);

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
