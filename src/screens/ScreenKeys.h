#pragma once

#include "engine/scene/Component.h"

class BasePanel;
class BoardKeyboardPlay;

// The keys of the game's screens, on the game manager's object. Escape (and a phone's Back key)
// closes the topmost panel, else goes back one screen (level -> level chooser -> title menu),
// and on the title menu asks before quitting. While a board is in play and nothing covers it, the
// arrows, Space and Return are the board's (BoardKeyboardPlay), R restarts the level and H asks
// for the hint; otherwise Tab and the arrows move the keyboard's focus (engine KeyboardFocus).
// The mouse wheel changes chapter in the level chooser; the target picture enlarges when pressed.
class ScreenKeys : public engine::Component {
  public:
    // Whether the in-level board is in play now: on the screen, with no panel over it.
    bool BoardInPlay() const;
    // What Escape does now; true when it did something.
    bool GoBack();

    void Update() override;

    // The panel drawn over every other one (an overlay, or the confirm of quitting), or null.
    static BasePanel* TopmostOverlay();

  private:
    BoardKeyboardPlay* BoardKeys() const;
    // The mouse wheel over the level chooser changes chapter.
    void TurnChapter(float wheel);
    // The in-level screen's target picture enlarges when pressed (TargetZoom).
    void AttachTargetZoom();
};
