#pragma once

#include <cstdint>
#include <vector>

#include "board/LevelData.h"

// The levels there are, sorted by chapter and level: read from the levels folder (with their
// target layouts), a default level when there is none, and the editor's level writes.
class LevelCatalogue {
  public:
    void LoadAll();
    // Takes the level's target layout from its target file when there is a valid one.
    void LoadTargetFor(LevelData& levelData) const;
    // Writes "Level{c}_{l}.json" (without its target tiles) into the app's resources folder and
    // puts the record in. Throws when the write fails.
    void Save(const LevelData& levelData);
    // Replaces the entry with the record's chapter and level, or appends the record.
    void Put(const LevelData& levelData);
    // Reads the entry's level file again; a missing or bad file leaves the entry as it was.
    void Reload(std::int32_t index);

    // Index of the first entry with that chapter and level, or -1. Wide enough to ask for the
    // level after the last number there is.
    std::int32_t FindIndex(std::int64_t chapterID, std::int64_t levelID) const;
    bool Has(std::int64_t chapterID, std::int64_t levelID) const {
        return FindIndex(chapterID, levelID) >= 0;
    }
    // The first entry with that chapter and level, or null. Valid until the catalogue changes.
    const LevelData* Find(std::int32_t chapterID, std::int32_t levelID) const;
    // levels[index], or null when the index is out of range.
    const LevelData* At(std::int32_t index) const;
    LevelData* At(std::int32_t index);
    std::int32_t Count() const { return static_cast<std::int32_t>(levels.size()); }
    const std::vector<LevelData>& All() const { return levels; }

  private:
    void CreateDefaultLevel();

    std::vector<LevelData> levels;
};
