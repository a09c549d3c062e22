#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct ToolRun {
    int exitCode = -1;
    std::string errors;  // what the tool wrote to stderr
};

// A program of the build (the game, a tool): it sits in the build folder, one level above the
// test executables.
std::filesystem::path BuiltProgram(const std::string& name);

// Runs a built program with stdout discarded and stderr kept, in `scratch`. Each entry of
// `environment` ("NAME=value") replaces the inherited variable of that name.
ToolRun RunBuiltProgram(const std::string& name, const std::vector<std::string>& args,
                        const std::filesystem::path& scratch,
                        const std::vector<std::string>& environment = {});

}  // namespace testsupport
