#pragma once

// Runs a piece of code in a child process with a time limit, so that a read that hangs fails its
// test instead of hanging it, and a read that grows without end is caught by the child's peak
// memory instead of taking the machine's.

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace testsupport {

struct BoundedRun {
    bool finished = false;    // within the time limit
    std::string output;       // what the code returned
    std::int64_t grewKb = 0;  // peak resident memory of the child beyond the test's own at the start
};

inline std::int64_t PeakResidentKb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

inline BoundedRun RunBounded(const std::function<std::string()>& code, std::chrono::milliseconds limit) {
    BoundedRun run;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return run;
    const std::int64_t before = PeakResidentKb();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        const std::string out = code();
        const char* at = out.data();
        std::size_t left = out.size();
        while (left > 0) {
            const ssize_t n = ::write(pipeEnds[1], at, left);
            if (n <= 0) break;
            at += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd ready{pipeEnds[0], POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0) {
            run.finished = true;  // the child wrote everything and closed its end
            break;
        }
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    if (!run.finished) ::kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    run.finished = run.finished && WIFEXITED(status);
    run.grewKb = usage.ru_maxrss - before;
    return run;
}

}  // namespace testsupport
