// SPDX-License-Identifier: GPL-3.0-or-later
// Times two commands run by turns, one process at a time, and prints the
// minimum, 10th percentile and median wall time of each and their ratios.
// Runs taking turns see the same load, so the ratio holds on a busy machine.
//
//   run_pairs RUNS 'A' 'B'   each command: a program and its arguments,
//                            split at spaces, with "<FILE" and ">FILE" for
//                            its standard input and output
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct Command {
    std::vector<std::string> args;
    std::string in = "/dev/null";
    std::string out = "/dev/null";
};

Command parse(const std::string& text) {
    Command c;
    std::size_t p = 0;
    while (p < text.size()) {
        std::size_t q = text.find(' ', p);
        if (q == std::string::npos) q = text.size();
        const std::string word = text.substr(p, q - p);
        if (word.size() > 1 && word[0] == '<') {
            c.in = word.substr(1);
        } else if (word.size() > 1 && word[0] == '>') {
            c.out = word.substr(1);
        } else if (!word.empty()) {
            c.args.push_back(word);
        }
        p = q + 1;
    }
    return c;
}

// Wall time of one run in milliseconds; negative when it could not be run
// or did not exit 0.
double run_once(const Command& c) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, c.in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, c.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: run_pairs RUNS 'COMMAND A' 'COMMAND B'\n");
        return 1;
    }
    const int runs = std::atoi(argv[1]);
    const Command commands[2] = {parse(argv[2]), parse(argv[3])};
    std::vector<double> times[2];
    for (int r = 0; r < runs; ++r) {
        for (int k = 0; k < 2; ++k) {
            const double ms = run_once(commands[k]);
            if (ms < 0) {
                std::fprintf(stderr, "run_pairs: %s failed\n", argv[2 + k]);
                return 1;
            }
            times[k].push_back(ms);
        }
    }
    double at[2][3];
    for (int k = 0; k < 2; ++k) {
        std::sort(times[k].begin(), times[k].end());
        at[k][0] = times[k].front();
        at[k][1] = times[k][times[k].size() / 10];
        at[k][2] = times[k][times[k].size() / 2];
        std::printf("%c: min %.3f  p10 %.3f  median %.3f ms   %s\n", 'A' + k, at[k][0], at[k][1], at[k][2],
                    argv[2 + k]);
    }
    std::printf("B/A: min %.2f  p10 %.2f  median %.2f\n", at[1][0] / at[0][0], at[1][1] / at[0][1],
                at[1][2] / at[0][2]);
    return 0;
}
