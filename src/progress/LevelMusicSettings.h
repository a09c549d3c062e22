#pragma once

#include "core/IMusicSettings.h"

// The sound service's view of the player record: the last background track, kept by the level
// manager. Asking never makes the level manager.
class LevelMusicSettings final : public IMusicSettings {
  public:
    bool Exists() const override;
    int GetLastBGMIndex() const override;
    void SetLastBGMIndex(int index) override;
};
