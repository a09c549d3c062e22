/*
 * Builds JSON snapshots of the level progress and the player record and registers them with the
 * driver under "level" and "player". The driver is given the functions themselves, so each report
 * reads the level manager's state at the time it is asked for. Both only read from the manager and
 * answer JSON null when there is none.
 */
#include "progress/ProgressDriverState.h"

#include <nlohmann/json.hpp>

#include <string>

#include "engine/data/JsonObject.h"
#include "engine/driver/DriverState.h"
#include "progress/LevelManager.h"

namespace {

using Json = nlohmann::ordered_json;

// {"count", "currentLevelIndex", "currentChapterID", "current": "C-L" | null, "states",
//  "chapterPassed", "bestSteps", "cheat"}
Json LevelReport() {
    const LevelManager* manager = LevelManager::Instance();
    if (!manager) return nullptr;
    Json report = Json::object();
    report["count"] = manager->GetLevelCount();
    report["currentLevelIndex"] = manager->currentLevelIndex();
    report["currentChapterID"] = manager->currentChapterID();
    const LevelData* current = manager->CurrentLevel();
    report["current"] = current ? Json(current->GetFullLevelID()) : Json(nullptr);
    // States are reported as the enum's integers, so a change to LevelState's numbering changes
    // the report.
    report["states"] = engine::ObjectOfUniqueKeys(manager->LevelStateTable(),
                                                  [](LevelState state) { return static_cast<int>(state); });
    // JSON object keys must be strings, so chapter numbers are converted. The std::map yields them
    // in ascending order and ordered_json keeps that order.
    Json passed = Json::object();
    for (const auto& [chapter, count] : manager->ChapterPassedTable())
        passed[std::to_string(chapter)] = count;
    report["chapterPassed"] = std::move(passed);
    report["bestSteps"] =
        engine::ObjectOfUniqueKeys(manager->BestStepTable(), [](std::int32_t steps) { return steps; });
    report["cheat"] = manager->isCheatModeActive;
    return report;
}

Json PlayerReport() {
    const LevelManager* manager = LevelManager::Instance();
    if (!manager) return nullptr;
    Json record;
    // Uses the record's own JSON conversion, so the report follows its field list without a second
    // one here.
    to_json(record, manager->playerData);
    return record;
}

}  // namespace

void RegisterProgressDriverState() {
    engine::DriverState::Register("level", LevelReport);
    engine::DriverState::Register("player", PlayerReport);
}
