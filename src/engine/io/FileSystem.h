#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Whole-file access. Writes are atomic: a reader sees the old file or the new one, never a part.
class File {
  public:
    // The file's bytes, or nothing when it cannot be read; `error` then says why.
    static std::optional<std::string> ReadAllText(const std::filesystem::path& path);
    static std::optional<std::string> ReadAllText(const std::filesystem::path& path, std::string& error);

    // Writes a temp file beside `path`, syncs it and renames it over `path`. The folder must exist.
    // Throws std::runtime_error on failure; the old file, if any, is then left as it was.
    static void WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text);

    static bool Exists(const std::filesystem::path& path);
    // Creates the folder and its parents; true when it exists afterwards.
    static bool CreateDirectory(const std::filesystem::path& path);
    // Atomic like WriteAllTextAtomic; throws std::runtime_error on failure.
    static void Copy(const std::filesystem::path& from, const std::filesystem::path& to);
};

}  // namespace engine
