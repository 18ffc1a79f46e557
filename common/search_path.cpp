// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/search_path.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphora {

const char* env_value(const char* const* envp, std::string_view name) {
    if (envp == nullptr) return nullptr;
    for (; *envp != nullptr; ++envp) {
        std::string_view entry(*envp);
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
        const bool last = slash == std::string::npos || path.find_first_not_of('/', slash) == std::string::npos;
        const int next = ::openat(dir, part.c_str(), O_RDONLY | O_CLOEXEC | (last ? 0 : O_DIRECTORY));
        if (dir != AT_FDCWD) ::close(dir);
        if (next < 0 || last) return next;
        dir = next;
        start = slash;
    }
}

int open_file(const std::string& path) {
    if (path.empty()) return -1;
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == ENAMETOOLONG) fd = open_by_parts(path);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int open_dictionary(const std::string& name, const char* const* envp) {
    const int fd = open_file(name);
    if (fd >= 0) return fd;
    const char* dir = env_value(envp, "HZINPUTDIR");
    if (dir == nullptr) return -1;
    return open_file(std::string(dir) + "/" + name);
}

FileCloser::~FileCloser() {
    if (fd >= 0) ::close(fd);
}

}  // namespace glyphora
