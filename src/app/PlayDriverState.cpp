/*
 * Builds JSON snapshots of the running game and registers their builders with the driver under
 * short names. The level reports share one lookup of the in-level screen and give null when it is
 * absent, while the panel list is then simply whatever the UI layers hold. Values are read from
 * the live objects when a builder is called, and nothing is cached here.
 */
#include "app/PlayDriverState.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

#include "app/BoardDriverState.h"
#include "board/BoardMove.h"
#include "core/BasePanel.h"
#include "core/UIMgr.h"
#include "engine/driver/DriverState.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UIRect.h"
#include "progress/LevelManager.h"
#include "screens/GameManager.h"
#include "screens/GamePanel.h"
#include "screens/HintPresenter.h"

namespace {

using Json = nlohmann::ordered_json;

// Null both when there is no game manager and when it has no in-level panel, so callers need one
// test for either case.
GamePanel* InLevelScreen() {
    GameManager* game = GameManager::InstanceIfExists();
    return game ? game->gamePanel.get() : nullptr;
}

Json Steps() {
    GamePanel* panel = InLevelScreen();
    if (!panel) return nullptr;
    return {{"RemainingSteps", panel->RemainingSteps},   {"UsedStep", panel->UsedStep},
            {"AdAddStepCount", panel->AdAddStepCount},   {"TotalStepLimit", panel->TotalStepLimit},
            {"FailedUsedSteps", panel->FailedUsedSteps}, {"InitialStepLimit", panel->InitialStepLimit}};
}

// Without a UI manager the result is an empty array, not null, so a reader can loop over it in
// either case.
Json Panels() {
    Json panels = Json::array();
    if (UIMgr::InstanceisNull()) return panels;
    UIMgr* ui = UIMgr::Instance();
    const std::array<std::pair<const char*, E_UILayer>, 7> layers = {{{"Ground", E_UILayer::Ground},
                                                                      {"Bottom", E_UILayer::Bottom},
                                                                      {"Middle", E_UILayer::Middle},
                                                                      {"Top", E_UILayer::Top},
                                                                      {"UpperTop", E_UILayer::UpperTop},
                                                                      {"UpMostTop", E_UILayer::UpMostTop},
                                                                      {"System", E_UILayer::System}}};
    // The order of this table is the order of the report; within a layer, panels follow the order
    // of the container's children.
    for (const auto& [name, layer] : layers) {
        engine::SceneObject* container = ui->GetLayerFather(layer);
        if (!container) continue;
        // Looks at direct children alone and skips those without a BasePanel. Inactive panels stay
        // in the list, with "active" false.
        for (const auto& child : container->children()) {
            auto* panel = child->GetComponent<BasePanel>();
            if (!panel) continue;
            const engine::Vector2 at = child->rect().anchoredPosition;
            panels.push_back({{"class", panel->TypeName()},
                              {"active", child->activeSelf()},
                              {"anchoredPosition", {at.x, at.y}},
                              {"layer", name}});
        }
    }
    return panels;
}

Json Game() {
    GameManager* game = GameManager::InstanceIfExists();
    if (!game) return nullptr;
    LevelManager* levels = LevelManager::InstanceIfExists();
    const LevelData* level = levels ? levels->CurrentLevel() : nullptr;
    // CurrentState goes out as the enum's number, so renumbering the enum changes the report. The
    // level is null if there is no level manager or no current level.
    return {{"CurrentState", static_cast<int>(game->CurrentState)},
            {"started", game->IsStarted()},
            {"level", level ? Json(level->GetFullLevelID()) : Json(nullptr)}};
}

Json Hint() {
    GamePanel* panel = InLevelScreen();
    HintPresenter* hint = panel ? panel->hintPresenter.get() : nullptr;
    if (!hint) return nullptr;
    const auto& move = hint->ShownMove();
    // A presenter that shows no move still gives a report: "move" is null there, while "busy" and
    // "reachable" keep their values.
    return {{"busy", hint->Busy()},
            {"move", move ? Json(FormatBoardMove(*move)) : Json(nullptr)},
            {"reachable", hint->Reachable()}};
}

Json Board() {
    GamePanel* panel = InLevelScreen();
    if (!panel) return nullptr;
    return DescribeBoard(panel->tileMap.get(), panel->targetMapManager.get(), panel->MapMovesSeen(),
                         panel->DragEndsSeen());
}

}  // namespace

void RegisterPlayDriverState() {
    engine::DriverState::Register("steps", Steps);
    engine::DriverState::Register("panels", Panels);
    engine::DriverState::Register("game", Game);
    engine::DriverState::Register("hint", Hint);
    engine::DriverState::Register("board", Board);
}
