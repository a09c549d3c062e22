#pragma once

#include <cstdint>
#include <functional>

#include "core/BasePanel.h"
#include "engine/math/Vector.h"
#include "engine/scene/Object.h"
#include "engine/ui/controls/UIEvent.h"

namespace engine {
class Button;
class Image;
class Label;
class ParticleEffect;
class SceneObject;
}  // namespace engine
class GamePanel;

// The win screen over the in-level screen: slides its pictures in, shows the steps the level
// took, pays the level's gold on a first pass, records the best step count, marks the level
// passed, then offers next level, play again and back to the level list.
class WinPanel : public BasePanel {
  public:
    engine::Ref<engine::SceneObject> rewardObject;
    engine::Ref<engine::SceneObject> winBkImg;
    engine::Ref<engine::SceneObject> winTextImg;
    engine::Ref<engine::Button> nextLevelBtn;
    engine::Ref<engine::Button> restartBtn;
    engine::Ref<engine::Button> homeBtn;
    engine::Ref<engine::Label> stepNum;
    engine::Ref<engine::ParticleEffect> confettiEffect;
    engine::Ref<engine::Image> goldImg;
    engine::Ref<engine::Label> goldNum;
    engine::Ref<engine::Label> alreadyPassedTip;
    engine::Ref<engine::Label> historyBestStep;
    // The level's grade by its best steps ("★★☆"); hidden when unknown.
    engine::Ref<engine::Label> starsTmp;
    engine::Vector2 rewardOriginalPos;
    engine::Vector2 bkOriginalPos;
    engine::Vector3 textOriginalScale{1, 1, 1};
    bool hasInitialized = false;
    bool isFirstTimePass = false;
    bool hasHandledGoldReward = false;

    static constexpr float SLIDE_OFFSET = 1080;

    static void RegisterComponentType();

    void Awake() override;
    void OnDestroy() override;
    void ShowMe() override;
    void HideMe() override;

    void SetFirstTimePass(bool firstTime) { isFirstTimePass = firstTime; }
    void OnNextLevel();
    void OnRestart();
    void OnHome();

  private:
    void SaveOriginalStates();
    void SetInitialStates();
    void SetButtonsVisible(bool visible);
    void UpdateStepDisplay();
    void PlayShowAnimation(std::function<void()> onComplete);
    void HandleGoldReward();
    void UpdateHistoryBestStep();
    void StopAnimations();
    // The in-level screen, when the UI manager has it.

    engine::ListenerId nextListener_;
    engine::ListenerId restartListener_;
    engine::ListenerId homeListener_;
};
