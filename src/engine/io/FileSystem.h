#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A whole-file write that failed: the file it was for and the system's error number.
class FileWriteError : public std::runtime_error {
  public:
    FileWriteError(const std::string& message, std::filesystem::path target, int errorNumber)
        : std::runtime_error(message), path(std::move(target)), code(errorNumber) {}
    std::filesystem::path path;
    int code;
};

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
    // Throws FileWriteError on failure; the old file, if any, is then left as it was.
    static void WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text);

    static bool Exists(const std::filesystem::path& path);
    // Creates the folder and its parents; true when it exists afterwards.
    static bool CreateDirectory(const std::filesystem::path& path);
    // Atomic like WriteAllTextAtomic; throws std::runtime_error on failure.
    static void Copy(const std::filesystem::path& from, const std::filesystem::path& to);

    // How many kept copies of one file KeepCopy leaves.
    static constexpr std::size_t kKeptCopies = 5;
    // Keeps the file as it is now beside it, as "<file>.<tag>-<UTC time>" (for example
    // "PlayerData.json.broken-20270103T041500", then "...-2", "-3" within the same second): a kept
    // copy is never replaced, and a file just like the newest copy is not kept again. The oldest
    // copies beyond `keep` are removed. Returns the copy's
    // path; throws std::runtime_error when it cannot be made.
    static std::filesystem::path KeepCopy(const std::filesystem::path& path, std::string_view tag,
                                          std::size_t keep = kKeptCopies);
    // The kept copies of `path` with that tag, oldest first.
    static std::vector<std::filesystem::path> KeptCopies(const std::filesystem::path& path,
                                                         std::string_view tag);

    // Removes the temp files that WriteAllTextAtomic left in `folder` when its process was killed
    // between creating and renaming them. Temp files of a process still running stay. Returns
    // how many were removed.
    static int RemoveStaleTempFiles(const std::filesystem::path& folder);

    // Called after each whole-file write with the path written (the browser flushes its storage
    // then); none by default. Set once at start, before any write.
    using WrittenHook = void (*)(const std::filesystem::path& path);
    static void SetWrittenHook(WrittenHook hook);

    // Tests only: every read of `path` fails with `error` (as an I/O error would, even for root,
    // who may read a file of mode 000) until ClearReadFailuresForTests.
    static void FailReadsForTests(const std::filesystem::path& path, std::string error);
    static void ClearReadFailuresForTests();
    // Tests only: every write of `path` fails with the error number (EROFS, ENOSPC, ...) until
    // ClearWriteFailuresForTests.
    static void FailWritesForTests(const std::filesystem::path& path, int errorNumber);
    static void ClearWriteFailuresForTests();
};

}  // namespace engine
