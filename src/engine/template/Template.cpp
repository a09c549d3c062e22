/*
 * Loads templates by name and shares the parsed results through one process-wide state. Load tries
 * the cache, checks the chain of loads in progress, gets the text from the installed source or the
 * resources folder, and runs a TemplateParser, which comes back into Load for nested templates.
 */
#include "engine/template/Template.h"

#include <algorithm>
#include <map>

#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/log/Log.h"
#include "engine/template/TemplateParser.h"

namespace engine {
namespace {

struct CacheState {
    TemplateSource source;
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> loaded;
    std::vector<std::string> loading;  // the chain of nested loads in progress
};

CacheState& State() {
    static CacheState state;
    return state;
}

bool ReadFromResources(std::string_view name, std::string& text, std::string& origin) {
    const auto file = Paths::Resources() / (std::string(name) + ".json");
    // Set before the read, so a failed load can still name the file it looked for.
    origin = file.string();
    std::string error;
    auto content = File::ReadAllText(file, error);
    if (!content) return false;
    text = std::move(*content);
    return true;
}

}  // namespace

std::shared_ptr<const Template> Template::Load(std::string_view name) {
    CacheState& state = State();
    if (auto it = state.loaded.find(name); it != state.loaded.end()) return it->second;

    // If A nests B and B nests A, the chain holds A and B here, and the message reads "A -> B ->
    // A". Without this check the recursion would not end.
    if (std::find(state.loading.begin(), state.loading.end(), name) != state.loading.end()) {
        std::string chain;
        for (const auto& n : state.loading) chain += n + " -> ";
        Log::Error("[Template] '{0}' contains itself: {1}{0}", name, chain);
        return nullptr;
    }

    std::string text;
    std::string origin;
    const bool found =
        state.source ? state.source(name, text, origin) : ReadFromResources(name, text, origin);
    if (!found) {
        Log::Error("[Template] cannot find template '{0}' ({1})", name,
                   origin.empty() ? std::string("no source") : origin);
        return nullptr;
    }

    // The name must be on the chain while the parser runs, because nested loads check it there.
    state.loading.emplace_back(name);
    auto parsed = TemplateParser(std::string(name), origin).Parse(text);
    state.loading.pop_back();
    if (!parsed) return nullptr;
    // Failures are not stored, so a later Load tries again.
    state.loaded.emplace(std::string(name), parsed);
    return parsed;
}

std::shared_ptr<const Template> Template::Parse(std::string name, std::string_view text, std::string origin) {
    return TemplateParser(std::move(name), std::move(origin)).Parse(text);
}

void TemplateCache::SetSource(TemplateSource source) {
    State().source = std::move(source);
    State().loaded.clear();
}

void TemplateCache::Clear() {
    State().loaded.clear();
}

bool TemplateCache::Contains(std::string_view name) {
    return State().loaded.contains(name);
}

}  // namespace engine
