// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the fuzz targets: input bytes as a stream, output to
// /dev/null, a scratch directory for dictionary files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace fuzz {

inline void write_all(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(fd, data + done, size - done);
        if (put <= 0) std::abort();
        done += static_cast<std::size_t>(put);
    }
}

// A memory file holding the bytes, positioned at its start.
inline int memory_stream(const std::uint8_t* data, std::size_t size) {
    const int fd = memfd_create("fuzz-input", MFD_CLOEXEC);
    if (fd < 0) std::abort();
    write_all(fd, data, size);
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

inline int null_output() {
    static const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    return fd;
}

// A private directory for the files a target writes, made once under
// TMPDIR (or /tmp) and removed with them when the target exits.
inline const std::string& scratch_dir() {
    static const std::string dir = [] {
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/glyphora-fuzz-XXXXXX";
        if (::mkdtemp(templ.data()) == nullptr) std::abort();
        return templ;
    }();
    static const bool removed_at_exit = [] {
        return std::atexit([] {
                   std::error_code ignored;
                   std::filesystem::remove_all(scratch_dir(), ignored);
               }) == 0;
    }();
    (void)removed_at_exit;
    return dir;
}

inline void write_whole(const std::string& path, const std::uint8_t* data, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    write_all(fd, data, size);
    ::close(fd);
}

// Runs a program on the bytes as standard input; output is discarded.
template <typename Program>
int run_on(Program program, const std::vector<std::string>& args, const std::vector<std::string>& env,
           const std::uint8_t* data, std::size_t size) {
    std::vector<const char*> envp;
    for (const std::string& e : env) envp.push_back(e.c_str());
    envp.push_back(nullptr);
    const int in = memory_stream(data, size);
    const int code = program(args, envp.data(), in, null_output(), null_output());
    ::close(in);
    return code;
}

// Splits bytes at NULs into arguments, with '/' replaced so that no name
// reaches outside the scratch directory (a device or a pipe could block).
inline std::vector<std::string> split_args(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size && args.size() <= 16; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back().push_back(data[i] == '/' ? '_' : static_cast<char>(data[i]));
        }
    }
    if (args.back().empty()) args.pop_back();
    return args;
}

}  // namespace fuzz
