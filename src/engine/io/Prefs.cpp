#include "engine/io/Prefs.h"

#include "engine/data/JsonText.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/io/SaveFaults.h"
#include "engine/log/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

struct PrefsState {
    std::mutex mutex;
    bool loaded = false;
    bool dirty = false;
    std::filesystem::path file;
    Json values = Json::object();
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

std::filesystem::path PendingPath(std::filesystem::path file) {
    file += ".pending";
    return file;
}

// A file that does not parse is kept beside as prefs.json.broken-<UTC time> before the next save
// replaces it.
// A file that cannot be read, or whose broken copy cannot be made, is held: saves of this run go
// to prefs.json.pending, and while the file stays unreadable the next start reads that.
Json ReadPrefsFile(const std::filesystem::path& file, bool& held) {
    held = false;
    if (!File::Exists(file)) return Json::object();
    std::string error;
    auto text = File::ReadAllText(file, error);
    if (!text) {
        Log::Error("[Prefs] cannot read the preferences, starting empty: " + error);
        held = true;
        const std::filesystem::path pending = PendingPath(file);
        Log::Warning("[Prefs] keeping " + file.string() + " as it is for this run; saving to " +
                     pending.string());
        if (!File::Exists(pending)) return Json::object();
        bool pendingHeld = false;
        return ReadPrefsFile(pending, pendingHeld);
    }
    std::string problem;
    try {
        Json parsed = ReadJson(*text);
        if (parsed.is_object()) return parsed;
        problem = std::string("expected an object, got ") + parsed.type_name();
    } catch (const JsonTextError& e) {
        problem = e.what();
    }
    try {
        File::KeepCopy(file, "broken");
    } catch (const std::exception& e) {
        Log::Error(std::string("[Prefs] cannot keep the broken preferences file: ") + e.what());
        held = true;
    }
    Log::Error("[Prefs] broken preferences file " + file.string() + ", starting empty: " + problem);
    return Json::object();
}

// The values a run that could not read the file saved beside it are newer than the file's (that
// run began with none): once the file reads again they are put over it, written, and the pending
// copy removed. Putting the same values over the file again changes nothing, so a kill between
// the write and the removal does no harm.
void TakeInPendingPrefs(const std::filesystem::path& file, Json& values) {
    const std::filesystem::path pending = PendingPath(file);
    if (!File::Exists(pending)) return;
    bool pendingHeld = false;
    const Json later = ReadPrefsFile(pending, pendingHeld);
    if (pendingHeld) return;
    for (const auto& [key, value] : later.items()) values[key] = value;
    try {
        File::WriteAllTextAtomic(file, values.dump(4));
    } catch (const std::exception& e) {
        Log::Error(std::string("[Prefs] cannot save the preferences: ") + e.what());
        return;
    }
    std::error_code ignored;
    std::filesystem::remove(pending, ignored);
    Log::Warning("[Prefs] the preferences saved beside " + file.string() + " are taken back in");
}

// Runs `use` on the values under the lock, reading the file first if needed.
template <typename F>
auto WithValues(F&& use) {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.loaded) {
        const std::filesystem::path folder = Paths::PersistentData();
        File::RemoveStaleTempFiles(folder);
        state.file = folder / Prefs::kFileName;
        bool held = false;
        state.values = ReadPrefsFile(state.file, held);
        if (held)
            state.file = PendingPath(state.file);
        else
            TakeInPendingPrefs(state.file, state.values);
        state.loaded = true;
        state.dirty = false;
    }
    return use(state);
}

template <typename T>
void Set(std::string_view key, T&& value) {
    WithValues([&](PrefsState& state) {
        state.values[std::string(key)] = std::forward<T>(value);
        state.dirty = true;
    });
}

}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
    return WithValues([&](PrefsState& state) {
        auto it = state.values.find(key);
        if (it == state.values.end() || !it->is_number_integer()) return defaultValue;
        if (it->is_number_unsigned()) {  // past INT64_MAX it would read as a negative number
            auto value = it->get<std::uint64_t>();
            return std::in_range<int>(value) ? static_cast<int>(value) : defaultValue;
        }
        auto value = it->get<std::int64_t>();
        return std::in_range<int>(value) ? static_cast<int>(value) : defaultValue;
    });
}

void Prefs::SetInt(std::string_view key, int value) {
    Set(key, value);
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    return WithValues([&](PrefsState& state) {
        auto it = state.values.find(key);
        if (it == state.values.end() || !it->is_number()) return defaultValue;
        const double value = it->get<double>();
        return std::abs(value) <= std::numeric_limits<float>::max() ? static_cast<float>(value)
                                                                    : defaultValue;
    });
}

void Prefs::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity; such a value would come back as null.
    if (!std::isfinite(value)) {
        Log::Warning("[Prefs] ignoring a non-finite value for " + std::string(key));
        return;
    }
    Set(key, value);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return WithValues([&](PrefsState& state) {
        auto it = state.values.find(key);
        if (it == state.values.end() || !it->is_string()) return std::string(defaultValue);
        return it->get<std::string>();
    });
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

bool Prefs::HasKey(std::string_view key) {
    return WithValues([&](PrefsState& state) { return state.values.contains(key); });
}

void Prefs::DeleteKey(std::string_view key) {
    WithValues([&](PrefsState& state) {
        if (state.values.erase(std::string(key)) > 0) state.dirty = true;
    });
}

void Prefs::DeleteAll() {
    WithValues([&](PrefsState& state) {
        if (!state.values.empty()) state.dirty = true;
        state.values = Json::object();
    });
}

bool Prefs::Save() {
    return WithValues([&](PrefsState& state) {
        if (!state.dirty) return true;
        std::string text;
        try {
            text = state.values.dump(4);
            File::WriteAllTextAtomic(state.file, text);
        } catch (const std::exception& e) {
            Log::Error(std::string("[Prefs] cannot save the preferences: ") + e.what());
            SaveFaults::Report(e, state.file);
            return false;
        }
        state.dirty = false;
        return true;
    });
}

void Prefs::ResetForTests() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    state.loaded = false;
    state.dirty = false;
    state.file.clear();
    state.values = Json::object();
}

}  // namespace engine
