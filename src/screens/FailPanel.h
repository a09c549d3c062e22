#pragma once

#include <cstdint>
#include <vector>

#include "board/TileMap.h"
#include "core/BasePanel.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "engine/ui/controls/UIEvent.h"

namespace engine {
class Button;
class Label;
class SceneObject;
}  // namespace engine
class GamePanel;

// Shown when the steps run out without a match. It drops in and counts down 10 seconds; during
// the countdown it offers extra steps for an advert (the board comes back as it was when the
// steps ran out), afterwards skipping the level for an advert. Challenging again restarts the
// level at any time.
class FailPanel : public BasePanel {
  public:
    static constexpr std::int32_t COUNTDOWN_DURATION = 10;

    engine::Ref<engine::SceneObject> failtureImg;
    engine::Ref<engine::SceneObject> failBkImg;
    engine::Ref<engine::SceneObject> failTimeProgress;
    engine::Ref<engine::Button> adAddStepBtn;
    engine::Ref<engine::Button> adSkipLevelBtn;
    engine::Ref<engine::Button> challengeAgainBtn;
    engine::Ref<engine::Label> countDownTMP;
    engine::Ref<engine::Label> adStepTMP;
    engine::Ref<engine::Label> adStepTMP2;
    engine::Ref<engine::Label> skipTip;
    engine::Vector2 failtureOriginalPos;
    engine::Vector2 failBkOriginalPos;
    float progressOriginalWidth = 0;
    std::int32_t countdownTime = COUNTDOWN_DURATION;
    engine::RoutineHandle countdownCoroutine;
    std::int32_t additionalSteps = 5;
    // The board's tiles when the steps ran out (the views themselves, not copies).
    TileDictionary failedTileMap;
    // Their records at that moment: what the board is rebuilt from after the advert.
    std::vector<TileData> failedTiles;

    static void RegisterComponentType();

    void Awake() override;
    void OnDestroy() override;
    void ShowMe() override;
    void HideMe() override;

    void WatchAdForAdditionalSteps();
    void WatchAdToSkipLevel();
    void OnChallengeAgain();

  private:
    void ResetProgressBar();
    void PlayFailtureAnimation();
    void SetInitialUIState();
    void SaveCurrentGameState();
    void CalculateAdditionalSteps();
    void UpdateUI();
    void StartCountdown();
    engine::Routine CountdownCoroutine();
    void OnCountdownFinished();
    void SetBarWidth(float width);
    static void SetDragEnabled(bool enabled);

    engine::ListenerId addStepListener_;
    engine::ListenerId skipListener_;
    engine::ListenerId againListener_;
};
