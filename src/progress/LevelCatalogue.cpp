// The level catalogue: reading the level and target files, the default level and the editor's
// level writes. The log lines keep the level manager's tag, as players' reports know it.
#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "board/LevelValidation.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/log/Log.h"
#include "progress/LevelCatalogue.h"

namespace {

// Both the resource path that levels are read from and the folder under Resources that Save writes
// to.
constexpr const char* kLevelsFolder = "Levels";
// A text resource of the levels folder that carries no level.
constexpr const char* kGoldTableName = "LevelGoldRewards";

// Builds names such as "Levels/Target1_2" from the kind and the two IDs. Callers take a null
// result to mean that there is no such file and leave the level alone.
std::shared_ptr<engine::TextAsset> LoadLevelText(const char* kind, std::int32_t chapterID,
                                                 std::int32_t levelID) {
    return engine::Resources::Load<engine::TextAsset>(
        fmt::format("{0}/{1}{2}_{3}", kLevelsFolder, kind, chapterID, levelID));
}

// A level that fails the level check is never played; the player stays on the level they had.
void LogRefusedLevel(const std::string& resourceName, const std::string& problem) {
    engine::Log::Error("[LevelManager] 关卡文件 {0}/{1} 无效，不能游玩: {2}", kLevelsFolder, resourceName,
                       problem);
}

}  // namespace

// Rebuilds the whole list, so indices and pointers obtained earlier no longer hold. Each file is
// parsed, joined with its target and checked by itself; one that throws or is refused is logged
// and skipped, and the rest still load.
void LevelCatalogue::LoadAll() {
    const auto resources = engine::Resources::LoadAll<engine::TextAsset>(kLevelsFolder);
    levels.clear();
    if (resources.empty()) engine::Log::Warning("未在Resources/Levels目录下找到任何关卡文件，将创建默认关卡");

    for (const auto& resource : resources) {
        // Target files are not levels of their own; LoadTargetFor reads them by the IDs of the
        // level they belong to.
        if (resource->name.starts_with("Target") || resource->name == kGoldTableName) continue;
        try {
            LevelData level = LevelData::FromLevelFileText(resource->text);
            LoadTargetFor(level);
            if (const std::string problem = FindLevelProblem(level); !problem.empty()) {
                LogRefusedLevel(resource->name, problem);
                continue;
            }
            levels.push_back(std::move(level));
        } catch (const std::exception& e) {
            engine::Log::Error("加载关卡 " + resource->name + " 失败: " + e.what());
        }
    }

    // Also reached when files were found but every one was skipped, so the list is not left empty.
    if (levels.empty()) CreateDefaultLevel();
    // IDs compare as numbers, which puts 1-2 before 1-10. The sort is stable: of two files with
    // the same IDs the one loaded first stays in front, and that is the one FindIndex returns.
    std::stable_sort(levels.begin(), levels.end(), [](const LevelData& a, const LevelData& b) {
        return a.ChapterID != b.ChapterID ? a.ChapterID < b.ChapterID : a.LevelID < b.LevelID;
    });
}

// Replaces the level's target layout with the one from its target file. All work is done on copies
// and levelData is assigned last, so a missing file, a refused layout or an exception leaves it
// untouched.
void LevelCatalogue::LoadTargetFor(LevelData& levelData) const {
    const std::int32_t chapterID = levelData.ChapterID;
    const std::int32_t levelID = levelData.LevelID;
    try {
        const auto resource = LoadLevelText("Target", chapterID, levelID);
        if (!resource) return;
        const LevelData target = LevelData::FromLevelFileText(resource->text);
        // An empty layout does not wipe out the target tiles the level file may have brought
        // itself.
        if (target.TargetTiles.empty()) return;
        std::vector<TileData> tiles;
        tiles.reserve(target.TargetTiles.size());
        for (const TileData& source : target.TargetTiles) {
            tiles.push_back(TileData::CopyThroughNewRecord(source));
        }
        // A target that does not fit the level is not taken: the level keeps the layout it had.
        LevelData withTarget = levelData;
        withTarget.TargetTiles = std::move(tiles);
        // The check needs the level and the target together, as the target file alone supplies
        // only the tiles.
        if (const std::string problem = FindLevelProblem(withTarget); !problem.empty()) {
            LogRefusedLevel(resource->name, problem);
            return;
        }
        levelData = std::move(withTarget);
    } catch (const std::exception& e) {
        engine::Log::Error("加载关卡 {0}-{1} 的目标数据失败: {2}", chapterID, levelID, e.what());
    }
}

void LevelCatalogue::CreateDefaultLevel() {
    LevelData level;
    level.ChapterID = 1;
    level.LevelID = 1;
    level.Width = 3;
    level.Height = 3;
    for (std::int32_t y = 0; y < 3; ++y) {
        for (std::int32_t x = 0; x < 3; ++x) {
            TileData& tile = level.Tiles.emplace_back();
            // IDs run row by row from 1: x = 2, y = 1 gives 1 * 3 + 2 + 1 = 6, and the last tile
            // is 9.
            tile.ID = y * 3 + x + 1;
            tile.X = x;
            tile.Y = y;
            tile.Type = TileType::Size_1x1;
        }
    }
    // Added before Save, so the level is there even if writing throws. When Save succeeds, its Put
    // finds this entry and overwrites it rather than adding a second.
    levels.push_back(level);
    // The app's resources folder is only writable while developing; an installed game keeps
    // the default level in memory.
    try {
        Save(level);
    } catch (const std::exception& e) {
        engine::Log::Warning("[LevelManager] 默认关卡无法写入文件，仅保留在内存中: {0}", e.what());
    }
}

// Writes the level file first and updates the list last, so a folder that cannot be created throws
// with the list unchanged. The entry put in the list keeps its target tiles; only the written copy
// loses them.
void LevelCatalogue::Save(const LevelData& levelData) {
    LevelData written = levelData;
    written.TargetTiles.clear();  // the target layout lives in its own file
    const std::string text = written.ToLevelFileText();

    const std::filesystem::path folder = engine::Paths::AppData() / "Resources" / kLevelsFolder;
    if (!engine::File::CreateDirectory(folder))
        throw std::runtime_error("cannot create the folder " + folder.string());
    // The name must match what LoadLevelText asks for with the kind "Level", since Reload finds
    // the file that way: chapter 1, level 2 is Level1_2.
    engine::File::WriteAllTextAtomic(
        folder / fmt::format("Level{0}_{1}.json", levelData.ChapterID, levelData.LevelID), text);
    Put(levelData);
}

// A known level is replaced in place and keeps its index. A new one goes to the end, out of sorted
// order until the next LoadAll, and the growth may invalidate pointers handed out by Find and At.
void LevelCatalogue::Put(const LevelData& levelData) {
    const std::int32_t index = FindIndex(levelData.ChapterID, levelData.LevelID);
    if (index >= 0)
        levels[static_cast<std::size_t>(index)] = levelData;
    else
        levels.push_back(levelData);
}

// Reads one level again in place, so its index stays valid. An index out of range, a missing file
// or a parse error changes nothing in the list.
void LevelCatalogue::Reload(std::int32_t levelIndex) {
    if (levelIndex < 0 || levelIndex >= Count()) return;
    const std::int32_t chapterID = levels[static_cast<std::size_t>(levelIndex)].ChapterID;
    const std::int32_t levelID = levels[static_cast<std::size_t>(levelIndex)].LevelID;
    try {
        const auto resource = LoadLevelText("Level", chapterID, levelID);
        if (!resource) return;
        LevelData reread = LevelData::FromLevelFileText(resource->text);
        // A file that has gone bad since the catalogue was read leaves the level as it was.
        if (const std::string problem = FindLevelProblem(reread); !problem.empty()) {
            LogRefusedLevel(resource->name, problem);
            return;
        }
        levels[static_cast<std::size_t>(levelIndex)] = std::move(reread);
    } catch (const std::exception& e) {
        engine::Log::Error("从文件重新加载关卡 {0}-{1} 失败: {2}", chapterID, levelID, e.what());
    }
}

// The IDs are taken as 64-bit values and compared whole, so one too large for 32 bits finds
// nothing instead of being cut down to some other level's ID.
std::int32_t LevelCatalogue::FindIndex(std::int64_t chapterID, std::int64_t levelID) const {
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (levels[i].ChapterID == chapterID && levels[i].LevelID == levelID)
            return static_cast<std::int32_t>(i);
    return -1;
}

// Null when the catalogue has no such level. The pointer goes straight into the list, so it should
// not be kept across LoadAll, Save or Put.
const LevelData* LevelCatalogue::Find(std::int32_t chapterId, std::int32_t levelId) const {
    const std::int32_t index = FindIndex(chapterId, levelId);
    return index >= 0 ? &levels[static_cast<std::size_t>(index)] : nullptr;
}

// The index is a place in the list, not a level number: with 1-1, 1-2 and 2-1 loaded, index 2 is
// level 2-1.
const LevelData* LevelCatalogue::At(std::int32_t index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return &levels[static_cast<std::size_t>(index)];
}

// Changes made through this pointer act on the catalogue's own entry at once; they are neither
// checked nor written to a file until Save is called, which writes without checking.
LevelData* LevelCatalogue::At(std::int32_t index) {
    if (index < 0 || index >= Count()) return nullptr;
    return &levels[static_cast<std::size_t>(index)];
}
