/*
 * Names, loads and writes the editor's level files. LevelFileName builds the name that
 * LoadLevelResource looks up under "Levels/", while WriteLevelFile puts its text into a folder
 * under the app data path.
 */
#include "editor/EditorLevelFiles.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"

namespace editorfiles {

// Chapter 3, level 12 gives the kind followed by "3_12". Numbers below 1 and unknown kinds give no
// name, which LoadLevelResource turns into null.
std::optional<std::string> LevelFileName(std::string_view kind, std::int32_t chapterID,
                                         std::int32_t levelID) {
    if (chapterID < 1 || levelID < 1) return std::nullopt;
    if (kind != LEVEL_KIND && kind != TARGET_KIND) return std::nullopt;
    return fmt::format("{0}{1}_{2}", kind, chapterID, levelID);
}

std::shared_ptr<engine::TextAsset> LoadLevelResource(std::string_view kind, std::int32_t chapterID,
                                                     std::int32_t levelID) {
    const auto name = LevelFileName(kind, chapterID, levelID);
    if (!name) return nullptr;
    // The resource path has no extension, whereas WriteLevelFile adds ".json" itself.
    return engine::Resources::Load<engine::TextAsset>("Levels/" + *name);
}

std::filesystem::path LevelsFolder() {
    return engine::Paths::AppData() / "Resources" / "Levels";
}

void WriteLevelFile(const std::string& name, std::string_view text) {
    const std::filesystem::path folder = LevelsFolder();
    // Throws before anything is written when the folder cannot be made, so callers must be ready
    // for an exception.
    if (!engine::File::CreateDirectory(folder))
        throw std::runtime_error("cannot create the folder " + folder.string());
    engine::File::WriteAllTextAtomic(folder / (name + ".json"), text);
}

}  // namespace editorfiles
