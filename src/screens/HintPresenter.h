#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardMove.h"
#include "board/TileData.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "screens/HintSearch.h"

namespace engine {
class Label;
class SceneObject;
}  // namespace engine
class GamePanel;

// The "提示" button's answer: for a rewarded advert, the next move of an optimal solution from
// the board as it stands, shown as a marker over the band with its direction and distance. When
// the target cannot be reached within the steps left it says so and offers the restart. It never
// moves the board or counts a step; a hint goes away as soon as the board changes.
class HintPresenter : public engine::Component {
  public:
    static constexpr const char* UNREACHABLE_TEXT = "剩余步数内无法完成";

    engine::Ref<GamePanel> gamePanel;
    // Drawn over the band inside the board's tile container.
    engine::Ref<engine::SceneObject> bandMarker;
    engine::Ref<engine::Label> arrowLabel;
    // The line under the board: what to do, or that the steps left are not enough.
    engine::Ref<engine::SceneObject> hintBubble;
    engine::Ref<engine::Label> hintText;
    engine::Ref<engine::SceneObject> hintRestartBtn;

    void Update() override;
    void OnDisable() override;

    // Asks for the advert; its reward starts the search.
    void RequestHint();
    // Starts the search at once (the advert's reward).
    void StartSearch();
    void Hide();

    bool Busy() const { return search_.Busy(); }
    // The move shown, when one is.
    const std::optional<BoardMove>& ShownMove() const { return move_; }
    // False once a search found no way within the steps left.
    bool Reachable() const { return reachable_; }

  private:
    void ShowMove(const BoardMove& move);
    void ShowUnreachable();
    std::vector<TileData> CurrentTiles() const;

    HintSearch search_;
    bool waiting_ = false;
    std::vector<TileData> searchedTiles_;
    std::optional<BoardMove> move_;
    bool reachable_ = true;
    bool shown_ = false;
};
