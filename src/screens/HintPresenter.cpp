/*
 * Turns a hint request into a marked band and a line of text. The request goes through the
 * rewarded advert, whose reward starts a search on a snapshot of the tiles; Update then polls for
 * the answer and shows either the first move or the message that the steps are not enough. The
 * same snapshot decides whether things still hold: once the tiles differ from it, a late answer is
 * dropped and a hint on screen is hidden.
 */
#include "screens/HintPresenter.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "board/TileDragManager.h"
#include "board/TileMap.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "progress/LevelManager.h"
#include "screens/GamePanel.h"
#include "screens/RewardedAds.h"

namespace {

// The sign of the distance picks the word: positive is right on a row and up on a column, so a
// column move of -2 gives "向下".
std::string DirectionText(const BoardMove& move) {
    const bool row = move.axis == BoardAxis::Row;
    if (row) return move.distance > 0 ? "向右" : "向左";
    return move.distance > 0 ? "向上" : "向下";
}

std::string ArrowText(const BoardMove& move) {
    const bool row = move.axis == BoardAxis::Row;
    const char* arrow = row ? (move.distance > 0 ? "→" : "←") : (move.distance > 0 ? "↑" : "↓");
    return std::string(arrow) + " " + std::to_string(std::abs(move.distance));
}

void SetVisible(engine::SceneObject* object, bool visible) {
    if (object) object->SetActive(visible);
}

}  // namespace

std::vector<TileData> HintPresenter::CurrentTiles() const {
    TileMap* map = gamePanel ? gamePanel->tileMap.get() : nullptr;
    return map ? map->CurrentTiles() : std::vector<TileData>{};
}

void HintPresenter::RequestHint() {
    if (Busy() || waiting_ || !gamePanel) return;
    // The reward comes through a callback, so it captures a reference it can test before use
    // instead of a bare this.
    engine::Ref<HintPresenter> self(this);
    RewardedAds::ShowRewardedAd([self] {
        if (self) self->StartSearch();
    });
}

void HintPresenter::StartSearch() {
    LevelManager* levels = LevelManager::InstanceIfExists();
    const LevelData* level = levels ? levels->CurrentLevel() : nullptr;
    TileMap* map = gamePanel ? gamePanel->tileMap.get() : nullptr;
    // Checked again because the board or the worker may have changed between the request and the
    // reward.
    if (!level || !map || !map->dragManager || Busy()) return;
    // Hide clears waiting_, so it must run before the flag is set below.
    Hide();
    searchedTiles_ = map->CurrentTiles();
    search_.Start(map->Model(), level->TargetTiles, std::max(0, gamePanel->RemainingSteps));
    waiting_ = true;
}

void HintPresenter::Update() {
    if (waiting_) {
        std::optional<SolveResult> result = search_.TakeResult();
        if (!result) return;
        waiting_ = false;
        if (CurrentTiles() != searchedTiles_) return;  // the board moved meanwhile: the answer is stale
        if (result->Solved()) {
            reachable_ = true;
            // Solved without moves means the board already matches the target, so there is nothing
            // to show.
            if (!result->moves.empty()) ShowMove(result->moves.front());
        } else {
            ShowUnreachable();
        }
        return;
    }
    if (shown_ && CurrentTiles() != searchedTiles_) Hide();
}

void HintPresenter::OnDisable() {
    Hide();
}

void HintPresenter::Hide() {
    // A search for a board that is being left or rebuilt is of no use: it stops at once.
    if (waiting_) search_.Cancel();
    waiting_ = false;
    // Set for a move and for the unreachable message alike, so Update takes down either when the
    // board changes.
    shown_ = false;
    move_.reset();
    reachable_ = true;
    SetVisible(bandMarker.get(), false);
    SetVisible(hintBubble.get(), false);
}

void HintPresenter::ShowMove(const BoardMove& move) {
    TileMap* map = gamePanel ? gamePanel->tileMap.get() : nullptr;
    if (!map || !map->dragManager) return;
    move_ = move;
    shown_ = true;
    if (bandMarker && map->TileMapContainer) {
        const bool row = move.axis == BoardAxis::Row;
        const BoardModel model = map->Model();
        // Connected lines move as one band. The set is sorted, so its first element is the lowest
        // line: rows {2, 3} with cells 100 high give y = 200 and a height of 200, across the
        // board's full width.
        const std::set<std::int32_t> lines = model.GetConnectedLines(move.axis, move.line);
        const std::int32_t first = lines.empty() ? move.line : *lines.begin();
        const std::int32_t count = lines.empty() ? 1 : static_cast<std::int32_t>(lines.size());
        const engine::Vector2 cell = map->GetScaledCellSize();
        engine::UIRect& rect = bandMarker->rect();
        bandMarker->SetParent(map->TileMapContainer.get());
        // With anchors and pivot in the lower left corner, the position is simply the line index
        // times the cell size.
        rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
        rect.localScale = {1, 1, 1};
        if (row) {
            rect.anchoredPosition = {0, cell.y * static_cast<float>(first)};
            rect.sizeDelta = {cell.x * static_cast<float>(map->Width()), cell.y * static_cast<float>(count)};
        } else {
            rect.anchoredPosition = {cell.x * static_cast<float>(first), 0};
            rect.sizeDelta = {cell.x * static_cast<float>(count), cell.y * static_cast<float>(map->Height())};
        }
        bandMarker->SetAsLastSibling();
        bandMarker->SetActive(true);
    }
    if (arrowLabel) arrowLabel->text = ArrowText(move);
    if (hintText)
        hintText->text = std::string("提示：把高亮的") + (move.axis == BoardAxis::Row ? "行" : "列") +
                         DirectionText(move) + "移动 " + std::to_string(std::abs(move.distance)) + " 格";
    SetVisible(hintRestartBtn.get(), false);
    SetVisible(hintBubble.get(), true);
}

void HintPresenter::ShowUnreachable() {
    shown_ = true;
    move_.reset();
    reachable_ = false;
    SetVisible(bandMarker.get(), false);
    if (hintText) hintText->text = UNREACHABLE_TEXT;
    SetVisible(hintRestartBtn.get(), true);
    SetVisible(hintBubble.get(), true);
}
