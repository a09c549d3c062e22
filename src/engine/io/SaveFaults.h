#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Why saves fail, told to the player once per kind in a run (the game plays on, and every later
// save tries again): a folder that cannot be written, a full disk, a folder gone, anything else.
class SaveFaults {
  public:
    enum class Kind { ReadOnly, DiskFull, FolderGone, Other };
    struct Notice {
        Kind kind;
        std::filesystem::path path;  // where the save tried
        std::string text;            // what the player is told
    };

    // A save of `path` failed with `error` (a FileWriteError names its error number).
    static void Report(const std::exception& error, const std::filesystem::path& path);

    // Hears each first notice of its kind; the UI shows it.
    static void SetListener(std::function<void(const Notice&)> listener);
    static std::vector<Notice> Reported();
    // A new run tells each kind again.
    static void Clear();

    static Kind KindOf(int errorNumber);
};

}  // namespace engine
