#pragma once

// The part of the player record the sound service keeps: which background track was chosen
// last, remembered across runs. The owner of the player record (the level manager) fills it in.
class IMusicSettings {
  public:
    virtual ~IMusicSettings() = default;
    // False while the owner of the player record does not exist yet; then neither of the other
    // two is called, and asking must not bring the owner into being.
    virtual bool Exists() const = 0;
    virtual int GetLastBGMIndex() const = 0;
    // Stores the index and saves the player record.
    virtual void SetLastBGMIndex(int index) = 0;
};
