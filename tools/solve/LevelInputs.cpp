/*
 * Pairs level files with their target files and loads each pair as one level. GroupLevelFiles goes
 * by the order of the list: a target file belongs to the level file just before it. LoadLevel
 * reads the level first, because without a named target the IDs inside it give the name of the one
 * to look for.
 */
#include "solve/LevelInputs.h"

#include "engine/data/Record.h"
#include "engine/io/FileSystem.h"

namespace {

// Tests the file name alone, so a folder called "Targets" does not count; the case of the letters
// matters.
bool IsTargetFile(const std::filesystem::path& path) {
    return path.filename().string().starts_with("Target");
}

std::optional<LevelData> ReadLevelFile(const std::filesystem::path& path, const char* kind,
                                       std::string& error) {
    std::string reason;
    std::optional<std::string> text = engine::File::ReadAllText(path, reason);
    if (!text) {
        error = std::string("cannot read ") + kind + " '" + path.string() + "': " + reason;
        return std::nullopt;
    }
    try {
        return LevelData::FromLevelFileText(*text);
    } catch (const std::exception& e) {
        error =
            std::string("cannot read ") + kind + " '" + path.string() + "': not a level file: " + e.what();
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::vector<LevelInput>> GroupLevelFiles(const std::vector<std::string>& files,
                                                       std::string& error) {
    std::vector<LevelInput> inputs;
    for (const std::string& file : files) {
        std::filesystem::path path(file);
        if (!IsTargetFile(path)) {
            inputs.push_back({path, {}});
            continue;
        }
        // Refuses a target that comes first or follows another target. "a.json Target1_1.json
        // b.json" gives two inputs, the second without a target.
        if (inputs.empty() || !inputs.back().targetFile.empty()) {
            error = "target file '" + file + "' has no level file before it";
            return std::nullopt;
        }
        inputs.back().targetFile = path;
    }
    return inputs;
}

std::optional<LevelData> LoadLevel(const LevelInput& input, std::string& error) {
    std::optional<LevelData> level = ReadLevelFile(input.levelFile, "level file", error);
    if (!level) return std::nullopt;

    std::filesystem::path targetFile = input.targetFile;
    if (targetFile.empty()) {
        // Built from the IDs in the file's content, not from its name: chapter 2, level 5 looks
        // for "Target2_5.json" in the same folder.
        std::filesystem::path beside =
            input.levelFile.parent_path() /
            ("Target" + std::to_string(level->ChapterID) + "_" + std::to_string(level->LevelID) + ".json");
        // A missing neighbour is no error, whereas a target file named in the input has to be
        // readable.
        if (!engine::File::Exists(beside)) return level;
        targetFile = beside;
    }
    std::optional<LevelData> target = ReadLevelFile(targetFile, "target file", error);
    if (!target) return std::nullopt;
    // Just the target tiles are taken over; when the target file has none, the level keeps its
    // own.
    if (!target->TargetTiles.empty()) level->TargetTiles = std::move(target->TargetTiles);
    return level;
}
