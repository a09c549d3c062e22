/*
 * Works out the folders for saved data, editor output and built data. Each getter tries the path
 * set in the shared state, then an environment variable, then a default that can depend on whether
 * the game is installed. One mutex guards the set paths and is not recursive, so a getter must
 * release it before it calls another that locks it.
 */
#include "engine/io/Paths.h"

#include "engine/log/Log.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>

namespace engine {
namespace {

struct PathState {
    std::mutex mutex;
    std::filesystem::path persistent;
    std::filesystem::path appData;
    std::filesystem::path dataRoot;
};

PathState& State() {
    static PathState state;
    return state;
}

std::filesystem::path FromEnv(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one both give an empty path, which callers take as "not set".
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path DefaultPersistent() {
    if (auto xdg = FromEnv("XDG_DATA_HOME"); !xdg.empty()) return xdg / "TidyShop";
    if (auto home = FromEnv("HOME"); !home.empty()) return home / ".local" / "share" / "TidyShop";
    std::error_code ec;
    auto tmp = std::filesystem::temp_directory_path(ec);
    return (ec ? std::filesystem::path(".") : tmp) / "TidyShop";
}

// An installed game keeps its data in share/tidyshop beside the bin folder of its executable
// (/usr/bin/tidyshop -> /usr/share/tidyshop). Empty when the game runs from a build folder.
std::filesystem::path InstalledDataRoot() {
    // Found once and kept, since the executable's place is not expected to change. The Resources
    // folder must exist too, so that a bare share/tidyshop does not count as an installation.
    static const std::filesystem::path root = [] {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) return std::filesystem::path();
        const auto candidate = exe.parent_path().parent_path() / "share" / "tidyshop";
        return std::filesystem::is_directory(candidate / "Resources", ec) ? candidate
                                                                          : std::filesystem::path();
    }();
    return root;
}

}  // namespace

bool Paths::IsInstalled() {
    return !InstalledDataRoot().empty();
}

std::filesystem::path Paths::PersistentData() {
    std::filesystem::path dir;
    {
        // Only the copy is made under the lock; the folder work and the logging below run without
        // it.
        std::lock_guard lock(State().mutex);
        dir = State().persistent;
    }
    if (dir.empty()) dir = FromEnv("TIDY_PERSISTENT_DIR");
    if (dir.empty()) dir = DefaultPersistent();

    // Checked on every call: the folder may be removed while the game runs.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A failure is only logged and the path is returned all the same, so callers meet the error
    // when they use the folder.
    if (ec || !std::filesystem::is_directory(dir)) {
        Log::Error("[Paths] cannot create the data folder " + dir.string() + ": " +
                   (ec ? ec.message() : std::string("not a directory")));
    }
    return dir;
}

std::optional<std::string> Paths::ProblemWithWritableFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec))
        return std::string("not a folder");
    std::filesystem::create_directories(dir, ec);
    if (ec) return "cannot create the folder: " + ec.message();
    // Creating a file in a folder needs both write and search permission on it.
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return std::string("cannot write there: ") + std::strerror(errno);
    return std::nullopt;
}

void Paths::SetPersistentData(const std::filesystem::path& dir) {
    std::lock_guard lock(State().mutex);
    State().persistent = dir;
}

std::filesystem::path Paths::AppData() {
    {
        // The block ends the lock before PersistentData() is called below, which locks the same
        // mutex and would otherwise deadlock.
        std::lock_guard lock(State().mutex);
        if (!State().appData.empty()) return State().appData;
    }
    if (auto env = FromEnv("TIDY_APP_DATA_DIR"); !env.empty()) return env;
    // Asked before the source folder, so that an installed game writes to the player's folder even
    // when it was built with TIDY_SOURCE_DIR.
    if (IsInstalled()) return PersistentData() / "AppData";
#ifdef TIDY_SOURCE_DIR
    return std::filesystem::path(TIDY_SOURCE_DIR) / "content";
#else
    return PersistentData() / "AppData";
#endif
}

void Paths::SetAppData(const std::filesystem::path& dir) {
    std::lock_guard lock(State().mutex);
    State().appData = dir;
}

std::filesystem::path Paths::DataRoot() {
    // Held to the end, which works because neither FromEnv nor InstalledDataRoot takes this mutex.
    std::lock_guard lock(State().mutex);
    if (!State().dataRoot.empty()) return State().dataRoot;
    if (auto env = FromEnv("TIDY_DATA_ROOT"); !env.empty()) return env;
    if (auto installed = InstalledDataRoot(); !installed.empty()) return installed;
#ifdef TIDY_DEFAULT_DATA_DIR
    return TIDY_DEFAULT_DATA_DIR;
#else
    return "data";
#endif
}

void Paths::SetDataRoot(const std::filesystem::path& dir) {
    std::lock_guard lock(State().mutex);
    State().dataRoot = dir;
}

}  // namespace engine
