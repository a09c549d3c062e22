#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

struct ToolRun {
    int exitCode = -1;
    std::string errors;  // what the tool wrote to stderr
};

// A program of the build (the game, a tool): it sits in the build folder, one level above the
// test executables.
std::filesystem::path BuiltProgram(const std::string& name);

// How a started program's standard streams are connected.
struct ProgramStreams {
    bool pipeInput = false;                          // else /dev/null
    bool pipeOutput = false;                         // else /dev/null
    std::optional<std::filesystem::path> errorFile;  // else stderr is the test's own
};

// A built program running as a child process: the one way the tests start the game or a tool.
// Each entry of `environment` ("NAME=value") replaces the inherited variable of that name; the
// leak checker is always given the project's suppressions. Killed when dropped while running.
class RunningProgram {
  public:
    RunningProgram(const std::string& name, const std::vector<std::string>& args,
                   const ProgramStreams& streams, const std::vector<std::string>& environment = {});
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() const { return pid_ > 0; }
    // The write end of its stdin and the read end of its stdout, when piped (else -1).
    int input() const { return in_; }
    int output() const { return out_; }
    void CloseInput();
    // Waits for the end: the exit code, -1 for a signal. With a limit, a program still running
    // then is killed, and the result is -1 with `timedOut` set.
    int Wait(std::optional<std::chrono::milliseconds> limit = std::nullopt);
    bool timedOut() const { return timedOut_; }

  private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::optional<int> exitCode_;
    bool timedOut_ = false;
};

// Runs a built program with stdout discarded and stderr kept, in `scratch`.
ToolRun RunBuiltProgram(const std::string& name, const std::vector<std::string>& args,
                        const std::filesystem::path& scratch,
                        const std::vector<std::string>& environment = {});

}  // namespace testsupport
