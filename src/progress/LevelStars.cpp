/*
 * Grades a best step count from 0 to 3 stars, writes the grade as text and looks up optimum step
 * counts. The grading is plain arithmetic on what it is given; callers fetch the optimum from
 * LevelOptima::Of and pass it in. The first lookup reads the JSON resource into one static table,
 * which answers later lookups until Forget empties it.
 */
#include "progress/LevelStars.h"

#include <map>
#include <mutex>
#include <utility>

#include <nlohmann/json.hpp>
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"

#include "engine/data/JsonText.h"
#include "engine/log/Log.h"

// With optimum 10 and limit 20, 15 steps give 2 * 5 <= 10 and so 2 stars; 16 give 12 and so 1.
std::int32_t LevelStars(std::int32_t bestSteps, std::int32_t optimum, std::int32_t stepLimit) {
    if (bestSteps <= 0 || optimum <= 0) return 0;
    if (bestSteps <= optimum) return 3;
    // Twice the steps over the optimum against the slack, in whole numbers: within half of it.
    if (stepLimit > optimum && 2 * std::int64_t{bestSteps - optimum} <= std::int64_t{stepLimit} - optimum)
        return 2;
    return 1;
}

std::string StarsText(std::int32_t stars) {
    std::string text;
    for (std::int32_t i = 0; i < 3 && stars > 0; ++i) text += i < stars ? "★" : "☆";
    return text;
}

namespace {

using Table = std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t>;

std::optional<Table>& Loaded() {
    static std::optional<Table> table;
    return table;
}

Table ReadTable() {
    Table table;
    const auto resource = engine::Resources::Load<engine::TextAsset>("LevelOptima/solutions");
    if (!resource) return table;
    try {
        const auto json = engine::ReadJson(resource->text);
        for (const auto& entry : json.at("levels")) {
            const std::string key = entry.at("level").get<std::string>();
            const auto dash = key.find('-');
            if (dash == std::string::npos) continue;
            // A key such as "2-7" is stored under the pair (2, 7).
            const std::int32_t chapter = std::stoi(key.substr(0, dash));
            const std::int32_t level = std::stoi(key.substr(dash + 1));
            table[{chapter, level}] = entry.at("optimal").get<std::int32_t>();
        }
    } catch (const std::exception& error) {
        engine::Log::Warning(std::string("[LevelOptima] 最少步数表无法读取: ") + error.what());
        // One bad entry drops the whole table, so no partly read one is used.
        table.clear();
    }
    return table;
}

}  // namespace

std::optional<std::int32_t> LevelOptima::Of(std::int32_t chapterID, std::int32_t levelID) {
    // An empty table still counts as loaded, so a failed read is not repeated on each lookup.
    if (!Loaded()) Loaded() = ReadTable();
    const auto found = Loaded()->find({chapterID, levelID});
    if (found == Loaded()->end()) return std::nullopt;
    return found->second;
}

void LevelOptima::Forget() {
    Loaded().reset();
}
