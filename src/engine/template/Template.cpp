#include "engine/template/Template.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/log/Log.h"
#include "engine/template/TemplateParser.h"

namespace engine {
namespace {

// Templates are read ahead on a background thread too (AssetBundle::MakeAhead), and nested ones
// come through the cache from there: the map is guarded, a parse runs outside the lock.
struct CacheState {
    std::mutex mutex;
    TemplateSource source;
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> loaded;
};

// Never destroyed: a loader thread may still be parsing while the process exits.
CacheState& State() {
    static CacheState* state = new CacheState;
    return *state;
}

// The chain of nested loads in progress on this thread.
std::vector<std::string>& Loading() {
    thread_local std::vector<std::string> loading;
    return loading;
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
    TemplateSource source;
    {
        std::lock_guard lock(state.mutex);
        if (auto it = state.loaded.find(name); it != state.loaded.end()) return it->second;
        source = state.source;
    }

    std::vector<std::string>& loading = Loading();
    if (std::find(loading.begin(), loading.end(), name) != loading.end()) {
        std::string chain;
        for (const auto& n : loading) chain += n + " -> ";
        Log::Error("[Template] '{0}' contains itself: {1}{0}", name, chain);
        return nullptr;
    }

    std::string text;
    std::string origin;
    const bool found = source ? source(name, text, origin) : ReadFromResources(name, text, origin);
    if (!found) {
        Log::Error("[Template] cannot find template '{0}' ({1})", name,
                   origin.empty() ? std::string("no source") : origin);
        return nullptr;
    }

    loading.emplace_back(name);
    auto parsed = TemplateParser(std::string(name), origin).Parse(text);
    loading.pop_back();
    if (!parsed) return nullptr;
    std::lock_guard lock(state.mutex);
    // Parsed on two threads at once: the first kept is the one both use.
    return state.loaded.emplace(std::string(name), parsed).first->second;
}

std::shared_ptr<const Template> Template::Parse(std::string name, std::string_view text, std::string origin) {
    return TemplateParser(std::move(name), std::move(origin)).Parse(text);
}

void TemplateCache::SetSource(TemplateSource source) {
    std::lock_guard lock(State().mutex);
    State().source = std::move(source);
    State().loaded.clear();
}

void TemplateCache::Clear() {
    std::lock_guard lock(State().mutex);
    State().loaded.clear();
}

bool TemplateCache::Contains(std::string_view name) {
    std::lock_guard lock(State().mutex);
    return State().loaded.contains(name);
}

}  // namespace engine
