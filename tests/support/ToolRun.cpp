/*
 * Starts a program of the build as a child process, waits for it to end and hands back its exit
 * code with the text it wrote to stderr. That text travels through a file in the scratch folder,
 * which is read after the child has ended, so no pipe has to be drained while it runs.
 */
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>

#include "engine/io/FileSystem.h"

extern char** environ;

namespace testsupport {
namespace fs = std::filesystem;

fs::path BuiltProgram(const std::string& name) {
    // The link names the running test executable. One parent_path drops its file name and the
    // second leaves its folder, so /b/tests/unit leads to /b/name.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / name;
}

ToolRun RunBuiltProgram(const std::string& name, const std::vector<std::string>& args,
                        const fs::path& scratch, const std::vector<std::string>& environment) {
    const fs::path binary = BuiltProgram(name);
    const fs::path errorFile = scratch / (name + ".stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);

    auto replaced = [&](std::string_view entry) {
        for (const std::string& e : environment) {
            // The key keeps its '=', so "HOME=/x" replaces an inherited "HOME=..." but leaves
            // "HOMEDIR=..." alone.
            const std::string_view key = std::string_view(e).substr(0, e.find('=') + 1);
            if (entry.starts_with(key)) return true;
        }
        return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!replaced(*e)) env.emplace_back(*e);
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    // These pointers refer into the strings of env, so env must not grow or change from here until
    // the spawn.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> storage{binary.string()};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);

    ToolRun run;
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << binary;
        return run;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and reports -1, the same value as a program
    // that could not start.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = engine::File::ReadAllText(errorFile).value_or("");
    return run;
}

}  // namespace testsupport
