#pragma once

// The readers of outside input, each as one function that takes any bytes and must neither
// crash nor leak whatever they hold. The fuzzers call them with generated inputs; the kept
// inputs test runs them on every input kept under tests/fuzz/inputs/<name>/.

#include <functional>
#include <string_view>
#include <vector>

namespace fuzz {

struct Target {
    const char* name;
    std::function<void(std::string_view input)> run;
};

// Once, before the first input.
void Prepare();
const std::vector<Target>& Targets();
const Target* FindTarget(std::string_view name);

void ReadLevel(std::string_view input);
void ReadSaves(std::string_view input);
void ReadPlayerAsSaved(std::string_view input);
void ReadStatesAsSaved(std::string_view input);
void ReadTemplate(std::string_view input);
void ReadBundle(std::string_view input);
void ReadDriverCommands(std::string_view input);

}  // namespace fuzz
