// SPDX-License-Identifier: GPL-3.0-or-later
// Running a program, in process or as a child, on given input bytes, and
// collecting its exact standard output, standard error and exit code.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct RunResult {
    std::string out;
    std::string err;
    int code = -1;
};

using ProgramFn = std::function<int(const std::vector<std::string>& args, const char* const* envp, int in_fd,
                                    int out_fd, int err_fd)>;

// Environment entries as NAME=value strings.
using Env = std::vector<std::string>;

// Checks the whole outcome of a run: standard output, standard error and
// exit code, each failure naming the case.
void expect_result(const RunResult& got, const std::string& out, const std::string& err, int code,
                   const std::string& what);

RunResult run_in_process(const ProgramFn& program, const std::vector<std::string>& args, const std::string& input,
                         const Env& env = {});

// Runs the executable at path; out_path, when given, replaces its standard
// output (for instance /dev/full).
RunResult run_child(const std::string& path, const std::vector<std::string>& args, const std::string& input,
                    const Env& env = {}, const std::string& out_path = "");

// Runs the executable with its standard input closed.
RunResult run_child_without_stdin(const std::string& path, const std::vector<std::string>& args, const Env& env = {});

// A memory file holding the bytes, positioned at its start.
int memory_file(const std::string& bytes);
std::string read_whole_fd(int fd);

// A fresh empty directory under the system's temporary directory, removed
// with all it holds when the test program ends.
std::string temp_dir();
void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
