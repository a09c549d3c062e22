/*
 * Stores generated levels as pairs of JSON files, writes the gold table and reads a folder of
 * levels back. The two name functions are the link between writing and reading: WriteLevelFiles
 * splits a level into a start file and a target file under those names, and ReadLevelFolder uses
 * them to find the target and to check that a file's name agrees with its content.
 */
#include "levelgen/LevelFiles.h"

#include "engine/io/FileSystem.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <regex>
#include <stdexcept>

std::string LevelFileName(std::int32_t chapter, std::int32_t level) {
    return "Level" + std::to_string(chapter) + "_" + std::to_string(level) + ".json";
}

std::string TargetFileName(std::int32_t chapter, std::int32_t level) {
    return "Target" + std::to_string(chapter) + "_" + std::to_string(level) + ".json";
}

void WriteLevelFiles(const std::filesystem::path& folder, const LevelData& level) {
    LevelData start = level;
    start.TargetTiles.clear();
    // Built from an empty record rather than a copy, so the start tiles and the step limit cannot
    // slip into the target file.
    LevelData target;
    target.ChapterID = level.ChapterID;
    target.LevelID = level.LevelID;
    target.Width = level.Width;
    target.Height = level.Height;
    target.StepLimit = 0;
    target.TargetTiles = level.TargetTiles;
    engine::File::WriteAllTextAtomic(folder / LevelFileName(level.ChapterID, level.LevelID),
                                     start.ToLevelFileText());
    engine::File::WriteAllTextAtomic(folder / TargetFileName(level.ChapterID, level.LevelID),
                                     target.ToLevelFileText());
}

// Levels count from 1, so the first gets the chapter's gold unchanged. With gold 50 and
// goldPerLevel 10, level 3 gets 50 + 2 * 10 = 70.
std::int32_t LevelGold(const GeneratorConfig& config, const ChapterSpec& chapter, std::int32_t level) {
    return chapter.gold + (level - 1) * config.goldPerLevel;
}

void WriteGoldTable(const std::filesystem::path& file, const GeneratorConfig& config) {
    // The ordered variant writes keys in the order they are added; the plain json type would sort
    // them by name.
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const ChapterSpec& chapter : config.chapters)
        for (std::int32_t level = 1; level <= static_cast<std::int32_t>(chapter.levels.size()); ++level) {
            nlohmann::ordered_json row;
            row["chapterID"] = chapter.chapter;
            row["levelID"] = level;
            row["goldAmount"] = LevelGold(config, chapter, level);
            rows.push_back(std::move(row));
        }
    nlohmann::ordered_json table;
    table["levelRewards"] = std::move(rows);
    engine::File::WriteAllTextAtomic(file, table.dump(4) + "\n");
}

std::optional<std::vector<LevelData>> ReadLevelFolder(const std::filesystem::path& folder,
                                                      std::string& error) {
    // The whole name must match, so target files and names such as "Level1_2.json.bak" are passed
    // over.
    static const std::regex levelName("Level([0-9]+)_([0-9]+)\\.json");
    std::vector<LevelData> levels;
    std::error_code listError;
    // With an error code the constructor reports a missing or unreadable folder there instead of
    // throwing.
    std::filesystem::directory_iterator entries(folder, listError);
    if (listError) {
        error = "cannot list " + folder.string() + ": " + listError.message();
        return std::nullopt;
    }
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (!std::regex_match(name, levelName)) continue;
        try {
            std::string readError;
            const std::optional<std::string> text = engine::File::ReadAllText(entry.path(), readError);
            if (!text) throw std::runtime_error(readError);
            LevelData level = LevelData::FromLevelFileText(*text);
            const std::filesystem::path targetFile = folder / TargetFileName(level.ChapterID, level.LevelID);
            // The IDs inside the file decide. "Level01_2.json" fits the pattern, but holding level
            // 2 of chapter 1 it is refused, since its name should be "Level1_2.json". This also
            // keeps two files from supplying the same level.
            if (name != LevelFileName(level.ChapterID, level.LevelID))
                throw std::runtime_error("it holds level " + level.GetFullLevelID());
            // A target file that cannot be read is no error here: the level keeps the target tiles
            // of its own file, as it does when the target file lists none.
            if (const std::optional<std::string> targetText = engine::File::ReadAllText(targetFile)) {
                LevelData target = LevelData::FromLevelFileText(*targetText);
                if (!target.TargetTiles.empty()) level.TargetTiles = std::move(target.TargetTiles);
            }
            levels.push_back(std::move(level));
        } catch (const std::exception& e) {
            // One bad file fails the whole read. The path named is that of the level file, even if
            // its target file raised the exception.
            error = entry.path().string() + ": " + e.what();
            return std::nullopt;
        }
    }
    // A directory is listed in no particular order, so the result is sorted to be the same on each
    // run.
    std::sort(levels.begin(), levels.end(), [](const LevelData& a, const LevelData& b) {
        return a.ChapterID != b.ChapterID ? a.ChapterID < b.ChapterID : a.LevelID < b.LevelID;
    });
    return levels;
}
