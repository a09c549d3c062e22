/*
 * Turns a level into JSON text and back through the single field list below, so a field left out
 * of it is neither saved nor loaded.
 */
#include "board/LevelData.h"

#include "engine/data/RecordJson.h"

TIDY_RECORD_DEFINE(LevelData, ChapterID, LevelID, Width, Height, StepLimit, Tiles, TargetTiles)

std::string LevelData::GetFullLevelID() const {
    return std::to_string(ChapterID) + "-" + std::to_string(LevelID);
}

std::string LevelData::ToLevelFileText() const {
    return engine::ToJsonText(*this, true) + "\n";
}

LevelData LevelData::FromLevelFileText(std::string_view text) {
    return engine::FromJsonText<LevelData>(text);
}
