/*
 * Starts a program of the build as a child process, connects its standard streams to pipes,
 * /dev/null or a file, and collects its exit code. The constructor does all the set-up and leaves
 * pid_ at -1 when nothing was started, so callers ask started() first. Wait keeps the result in
 * exitCode_ once the child is reaped; later calls and the destructor look there before they touch
 * the pid. RunBuiltProgram joins the steps: start, wait, then read the error file.
 */
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>
#include <thread>

#include "engine/io/FileSystem.h"

extern char** environ;

namespace testsupport {
namespace fs = std::filesystem;

fs::path BuiltProgram(const std::string& name) {
    // The link names the running test executable: from build/tests/some_test the first parent is
    // build/tests, the second build, and the result build/<name>.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / name;
}

RunningProgram::RunningProgram(const std::string& name, const std::vector<std::string>& args,
                               const ProgramStreams& streams, const std::vector<std::string>& environment) {
    int toChild[2] = {-1, -1};
    int fromChild[2] = {-1, -1};
    if ((streams.pipeInput && ::pipe(toChild) != 0) || (streams.pipeOutput && ::pipe(fromChild) != 0)) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (streams.pipeInput)
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (streams.pipeOutput)
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (streams.errorFile)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, streams.errorFile->c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order they were added, so these closes come after the dup2 calls. A
    // child that kept toChild[1] would hold its own stdin open and never see its end.
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
        if (fd >= 0) posix_spawn_file_actions_addclose(&actions, fd);

    std::vector<std::string> given = environment;
    given.push_back(std::string("LSAN_OPTIONS=suppressions=") + TIDY_SOURCE_DIR + "/tests/lsan.supp");
    // The compared prefix includes the '=', so "HOME=/x" replaces "HOME=..." but not
    // "HOMEPAGE=...". An entry therefore needs its '=': without one the prefix is empty and
    // matches every inherited variable.
    auto replaced = [&](std::string_view entry) {
        for (const std::string& e : given)
            if (entry.starts_with(std::string_view(e).substr(0, e.find('=') + 1))) return true;
        return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!replaced(*e)) env.emplace_back(*e);
    env.insert(env.end(), given.begin(), given.end());
    // The pointers lead into the strings of env, so they are taken only once env has stopped
    // growing. The list must end in a null pointer, as argv must below.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> storage{BuiltProgram(name).string()};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);

    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends. If it kept fromChild[1], a reader of output() would
    // not see the end of the stream when the child exits.
    if (toChild[0] >= 0) ::close(toChild[0]);
    if (fromChild[1] >= 0) ::close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    if (spawned != 0) {
        pid_ = -1;
        ADD_FAILURE() << "cannot start " << argv[0];
    }
}

RunningProgram::~RunningProgram() {
    CloseInput();
    if (out_ >= 0) ::close(out_);
    // No exit code means the child was not reaped yet, so its pid cannot have passed to another
    // process.
    if (pid_ > 0 && !exitCode_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

void RunningProgram::CloseInput() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
}

int RunningProgram::Wait(std::optional<std::chrono::milliseconds> limit) {
    // A child can be reaped only once, so a repeated call gets the stored code.
    if (exitCode_) return *exitCode_;
    if (pid_ <= 0) return -1;
    int status = 0;
    if (!limit) {
        if (::waitpid(pid_, &status, 0) != pid_) return -1;
    } else {
        // waitpid with WNOHANG gives 0 while the child runs. It is polled every 20 ms, so the
        // limit can be overrun by about that much.
        const auto deadline = std::chrono::steady_clock::now() + *limit;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                timedOut_ = true;
                exitCode_ = -1;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return *exitCode_;
}

ToolRun RunBuiltProgram(const std::string& name, const std::vector<std::string>& args,
                        const fs::path& scratch, const std::vector<std::string>& environment) {
    const fs::path errorFile = scratch / (name + ".stderr");
    ToolRun run;
    RunningProgram program(name, args, {false, false, errorFile}, environment);
    if (!program.started()) return run;
    run.exitCode = program.Wait();
    // Read after Wait, when the program has finished writing; an unreadable file counts as no
    // errors.
    run.errors = engine::File::ReadAllText(errorFile).value_or("");
    return run;
}

}  // namespace testsupport
