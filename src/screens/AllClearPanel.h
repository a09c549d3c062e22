#pragma once

#include <string>

#include "core/BasePanel.h"
#include "engine/scene/Object.h"

namespace engine {
class Label;
class ParticleEffect;
}  // namespace engine

// Shown over the in-level screen when "next level" finds nothing left to play: every level is
// passed. It celebrates, then leads to the level chooser ("chooserBtn") or the title menu
// ("menuBtn").
class AllClearPanel : public BasePanel {
  public:
    engine::Ref<engine::ParticleEffect> confettiEffect;
    engine::Ref<engine::Label> messageTmp;

    static void RegisterComponentType();

    void ShowMe() override;
    void HideMe() override;
    void ClickBtn(const std::string& btnName) override;

    // The closing line for a catalogue of `levelCount` levels.
    static std::string MessageFor(int levelCount);
};
