// SPDX-License-Identifier: GPL-3.0-or-later
// run_measured REPORT PROGRAM [ARGUMENT...]
//
// Runs PROGRAM and appends one line to REPORT:
//
//     <wall microseconds> <CPU microseconds> <peak RSS KiB> <exit status>
//
// Wall time runs from just before the program is started to just after it has exited;
// CPU time (user and system) and peak resident memory are the kernel's own count for
// that one child. GNU time reports wall time to the hundredth of a second only, which is
// the size of the differences a start-up measurement looks for, and is not installed
// everywhere. The program's own output goes where this one's goes.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace {

long long microseconds(const timeval& time)
{
    return static_cast<long long>(time.tv_sec) * 1'000'000 + time.tv_usec;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fputs("usage: run_measured REPORT PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    // Opened first, so that a report that cannot be written costs no run.
    std::FILE* report = std::fopen(argv[1], "a");
    if (report == nullptr) {
        std::fprintf(stderr, "run_measured: cannot open %s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (const int error = posix_spawnp(&child, argv[2], nullptr, nullptr, argv + 2, environ);
        error != 0) {
        std::fprintf(stderr, "run_measured: cannot start %s: %s\n", argv[2], std::strerror(error));
        return 2;
    }
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "run_measured: wait4: %s\n", std::strerror(errno));
            return 2;
        }
    }
    const auto end = std::chrono::steady_clock::now();

    const long long wall =
        std::chrono::duration_cast<std::chrono::microseconds>(end - start).count();
    const long long cpu = microseconds(usage.ru_utime) + microseconds(usage.ru_stime);
    // A program killed by a signal reports 128 + the signal, as the shell does.
    const int exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::fprintf(report, "%lld %lld %ld %d\n", wall, cpu, usage.ru_maxrss, exit_status);
    return std::fclose(report) == 0 ? 0 : 2;
}
