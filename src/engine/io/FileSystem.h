#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Whole-file access. Writes are atomic: a reader sees the old file or the new one, never a part.
class File {
  public:
    // What a whole-file read takes at most unless its reader says otherwise: every text, level,
    // save, setting and picture the game reads is far smaller (a JSON document may have as much).
    static constexpr std::uint64_t kTextLimit = std::uint64_t{16} << 20;
    // Bundles and the sounds packed into them.
    static constexpr std::uint64_t kBundleLimit = std::uint64_t{512} << 20;

    // The file's bytes, or nothing when it cannot be read; `error` then says why. Only a regular
    // file of at most `limit` bytes is read, and opening never waits (see ReadableFile).
    static std::optional<std::string> ReadAllText(const std::filesystem::path& path);
    static std::optional<std::string> ReadAllText(const std::filesystem::path& path, std::string& error,
                                                  std::uint64_t limit = kTextLimit);

    // Writes a temp file beside `path`, syncs it and renames it over `path`. The folder must exist.
    // Throws std::runtime_error on failure; the old file, if any, is then left as it was.
    static void WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text);

    static bool Exists(const std::filesystem::path& path);
    // Creates the folder and its parents; true when it exists afterwards.
    static bool CreateDirectory(const std::filesystem::path& path);
    // Atomic like WriteAllTextAtomic; throws std::runtime_error on failure.
    static void Copy(const std::filesystem::path& from, const std::filesystem::path& to);

    // Removes the temp files that WriteAllTextAtomic left in `folder` when its process was killed
    // between creating and renaming them. Temp files of a process still running stay. Returns
    // how many were removed.
    static int RemoveStaleTempFiles(const std::filesystem::path& folder);

    // Tests only: every read of `path` fails with `error` (as an I/O error would, even for root,
    // who may read a file of mode 000) until ClearReadFailuresForTests.
    static void FailReadsForTests(const std::filesystem::path& path, std::string error);
    static void ClearReadFailuresForTests();
};

}  // namespace engine
