// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/search_path.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphora {

// Turns a dictionary name into an open read-only descriptor, or into a record of the paths that
// failed. find_dictionary tries the name as given, then joined to the directory env_value finds in
// HZINPUTDIR; both tries go through open_file, which hands overlong paths to open_by_parts.
// where_not_found words that record for a message and relies on the attempts standing in the order
// tried. The caller has to close the descriptor it gets, which FileCloser can do at the end of a
// scope.
const char* env_value(const char* const* envp, std::string_view name) {
    if (envp == nullptr) return nullptr;
    for (; *envp != nullptr; ++envp) {
        std::string_view entry(*envp);
        // The size test keeps entry[name.size()] in range, and the '=' test keeps a longer name
        // from matching: HZINPUTDIR does not take HZINPUTDIRS=x.
        if (entry.size() > name.size() && entry.substr(0, name.size()) == name && entry[name.size()] == '=') {
            return *envp + name.size() + 1;
        }
    }
    return nullptr;
}

namespace {

// Opens a path longer than the kernel takes in one piece by walking its
// directories one at a time.
int open_by_parts(const std::string& path) {
    int dir = path[0] == '/' ? ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : AT_FDCWD;
    std::size_t start = 0;
    for (;;) {
        while (start < path.size() && path[start] == '/') ++start;
        const std::size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Trailing slashes start no further part: in "a/b//" the part "b" is already the last.
        const bool last = slash == std::string::npos || path.find_first_not_of('/', slash) == std::string::npos;
        const int next = ::openat(dir, part.c_str(), O_RDONLY | O_CLOEXEC | (last ? 0 : O_DIRECTORY));
        // The parent is done with once its child is open, so at most two descriptors are held
        // however deep the path. AT_FDCWD is a marker, not a descriptor to close.
        if (dir != AT_FDCWD) ::close(dir);
        if (next < 0 || last) return next;
        dir = next;
        start = slash;
    }
}

// The descriptor, or -1 with errno saying why.
int open_file(const std::string& path) {
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == ENAMETOOLONG) fd = open_by_parts(path);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        // Set after close, which may change errno itself.
        errno = error;
        return -1;
    }
    return fd;
}

// A path as a message shows it: a long one cut, its length given.
std::string shown_path(const std::string& path) {
    constexpr std::size_t shown = 200;
    // A path of 250 bytes shows its first 200, then "... (250 bytes)".
    return path.size() <= shown ? path : path.substr(0, shown) + "... (" + std::to_string(path.size()) + " bytes)";
}

}  // namespace

FoundDictionary find_dictionary(const std::string& name, const char* const* envp) {
    FoundDictionary found;
    found.fd = open_file(name);
    if (found.fd >= 0) return found;
    found.tried.push_back({name, errno});
    found.search_path = envp != nullptr;
    const char* dir = env_value(envp, "HZINPUTDIR");
    if (dir == nullptr) return found;
    found.searched_dir = true;
    const std::string joined = std::string(dir) + "/" + name;
    found.fd = open_file(joined);
    if (found.fd < 0) found.tried.push_back({joined, errno});
    return found;
}

int open_dictionary(const std::string& name, const char* const* envp) { return find_dictionary(name, envp).fd; }

std::string where_not_found(const FoundDictionary& found) {
    std::string text;
    for (std::size_t i = 0; i < found.tried.size(); ++i) {
        const OpenAttempt& a = found.tried[i];
        // Only the first attempt is the name as given, and the current directory matters only
        // where that name is relative.
        const bool here = i == 0 && !a.path.empty() && a.path[0] != '/';
        text += (i > 0  ? ", then in HZINPUTDIR as "
                 : here ? "Looked for in the current directory as "
                        : "Looked for as ") +
                shown_path(a.path) + " (" + std::strerror(a.error) + ")";
    }
    if (found.search_path && !found.searched_dir) text += "; HZINPUTDIR is not set";
    return text + "\n";
}

FileCloser::~FileCloser() {
    if (fd >= 0) ::close(fd);
}

}  // namespace glyphora
