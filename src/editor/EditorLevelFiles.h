#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
struct TextAsset;
}

// The level and target files as the editor names, reads and writes them.
namespace editorfiles {

inline constexpr std::string_view LEVEL_KIND = "Level";
inline constexpr std::string_view TARGET_KIND = "Target";

// "Level{c}_{l}" or "Target{c}_{l}" (kind, chapter, level) for chapter and level numbers of 1 or
// more; nothing otherwise. Every file name the editor writes is built here, from numbers only, so
// it always names a file directly in the levels folder.
std::optional<std::string> LevelFileName(std::string_view kind, std::int32_t chapterID, std::int32_t levelID);

// The resource "Levels/" + LevelFileName(...) (the overlay the editor writes first, then the
// packaged resources), or null when there is none or the numbers are not valid.
std::shared_ptr<engine::TextAsset> LoadLevelResource(std::string_view kind, std::int32_t chapterID,
                                                     std::int32_t levelID);

// Where the editor writes: "Resources/Levels" under the app's data folder.
std::filesystem::path LevelsFolder();

// Writes the text as "<name>.json" in LevelsFolder(), creating the folder when it is missing,
// atomically. Throws std::runtime_error on failure.
void WriteLevelFile(const std::string& name, std::string_view text);

}  // namespace editorfiles
