#pragma once

#include <string>

#include "engine/scene/Component.h"

// A short line of feedback over every screen ("已复制", "金币不足", why a link did not open, why
// a save failed), near the bottom of the screen, for a few seconds; a newer line replaces the one
// showing. It lives on the UI manager's UpMostTop layer as the object "Toast" with the label
// "ToastText", and takes no pointer input.
class Toast : public engine::Component {
  public:
    static constexpr float SHORT_SECONDS = 1.6f;
    static constexpr float LONG_SECONDS = 6.0f;

    static void Show(const std::string& text, float seconds = SHORT_SECONDS);
    // The line showing now, or empty.
    static std::string Showing();

    void Update() override;

  private:
    float left_ = 0;
};
