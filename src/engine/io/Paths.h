#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Where the game's folders are. Explicit setters win over environment variables, which win over
// the defaults. Passing an empty path to a setter goes back to the default.
class Paths {
  public:
    // The player's writable folder (saved progress, prefs, log). Env TIDY_PERSISTENT_DIR;
    // default $XDG_DATA_HOME/TidyShop or ~/.local/share/TidyShop. Created on first use.
    static std::filesystem::path PersistentData();
    static void SetPersistentData(const std::filesystem::path& dir);

    // Where the level editor writes: the source content/ folder in a development build, so that
    // saved levels land in the repository; AppData in the persistent folder for an installed
    // game. Env TIDY_APP_DATA_DIR.
    static std::filesystem::path AppData();
    static void SetAppData(const std::filesystem::path& dir);

    // The built data folder. Env TIDY_DATA_ROOT, else share/tidyshop of an installed game, else
    // the folder the build wrote.
    static std::filesystem::path DataRoot();
    static void SetDataRoot(const std::filesystem::path& dir);

    // Whether this executable runs from an installation (its share/tidyshop folder exists).
    static bool IsInstalled();

    // Why `dir` cannot hold the player's files (it cannot be created, is no folder, or cannot be
    // written), or nothing when it can. Creates it when missing.
    static std::optional<std::string> ProblemWithWritableFolder(const std::filesystem::path& dir);

    static std::filesystem::path Resources() { return DataRoot() / "Resources"; }
    static std::filesystem::path PackagedAssets() { return DataRoot() / "PackagedAssets"; }
};

}  // namespace engine
