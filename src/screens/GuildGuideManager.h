#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/BasePanel.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/controls/UIEvent.h"

namespace engine {
class Image;
class Label;
class SceneObject;
}  // namespace engine
class GamePanel;

// The first-play guide over the in-level screen on chapter 1, level 1: a narrator text typed out
// at 20 characters a second, a tap to go on, the text about the goal, and a tap that closes the
// guide, records that it was seen and hands the board back.
class GuildGuideManager : public engine::Component {
  public:
    static constexpr float SECONDS_PER_CHARACTER = 0.05f;
    static constexpr const char* STEP1_TEXT = "现在杂货店一团糟,幸好有你,帮我整理这些物品.";
    static constexpr const char* STEP2_TEXT = "滑动格子,让所有物体达到目标图状态就行啦!";

    engine::Ref<engine::SceneObject> guildRoot;
    engine::Ref<engine::Label> guildTmp;
    engine::Ref<engine::Image> guildOverTip;
    engine::Ref<engine::Image> tipImg;
    std::int32_t step = 0;
    bool isTyping = false;
    float tipOriginY = 0;
    bool guideActive = false;
    engine::RoutineHandle currentTypeCoroutine;
    engine::UIEvent<> OnGuideEnd;
    engine::Ref<GamePanel> gamePanel;

    void Awake() override;
    void Update() override;

    void TryShowGuide();
    bool ShouldShowGuide() const;

  private:
    void StartGuide();
    void ShowStep1();
    void OnStep1TextFinish();
    void NextStep();
    void OnStep2TextFinish() {}
    engine::Routine TypeText(std::string text, std::function<void()> onFinish);
    void StopTyping();
    void StopTipBob();
    void SetDragEnabled(bool enabled);
    // The guide's root is inside the screen (the in-level screen may be parked off-screen).
    bool IsOnScreen() const;
};
