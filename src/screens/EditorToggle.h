#pragma once

// What the game manager asks of the level editor it is given: the level editor lives in a folder
// above the screens, so it is reached through this interface.
class IEditorToggle {
  public:
    virtual ~IEditorToggle() = default;
    virtual void ToggleEditorMode() = 0;
};
