#include "targets/FuzzTargets.h"

#include "engine/log/Log.h"

namespace fuzz {

void Prepare() {
    // Every rejected input logs; the fuzzers would spend their time writing to stderr.
    engine::Log::SetStderrEnabled(false);
}

const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = {
        {"level", ReadLevel},          {"saves", ReadSaves},           {"template", ReadTemplate},
        {"bundle", ReadBundle},        {"driver", ReadDriverCommands}, {"player", ReadPlayerAsSaved},
        {"states", ReadStatesAsSaved},
    };
    return targets;
}

const Target* FindTarget(std::string_view name) {
    for (const Target& target : Targets())
        if (name == target.name) return &target;
    return nullptr;
}

}  // namespace fuzz
