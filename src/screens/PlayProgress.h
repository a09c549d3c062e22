#pragma once

#include <cstdint>
#include <optional>

#include "board/LevelData.h"
#include "progress/LevelState.h"

// What a level's play needs of the saved progress: the level being played, the win's records
// and the moves through the catalogue. The game serves it from the level manager
// (`LevelManagerProgress`); tests give the play session one of their own.
class PlayProgress {
  public:
    virtual ~PlayProgress() = default;

    virtual const LevelData* CurrentLevel() const = 0;
    virtual bool IsFirstTimePass(std::int32_t chapterID, std::int32_t levelID) const = 0;
    virtual LevelState GetLevelState(std::int32_t chapterID, std::int32_t levelID) const = 0;
    virtual void SetLevelState(std::int32_t chapterID, std::int32_t levelID, LevelState state,
                               std::int32_t usedStep) = 0;
    virtual std::int32_t GetBestStep(std::int32_t chapterID, std::int32_t levelID) const = 0;
    virtual void UpdateBestStep(std::int32_t chapterID, std::int32_t levelID, std::int32_t usedStep) = 0;
    virtual std::int32_t GetLevelGoldReward(std::int32_t chapterID, std::int32_t levelID) const = 0;
    virtual void AddGold(std::int32_t amount) = 0;
    // The fewest moves that win the level, when known.
    virtual std::optional<std::int32_t> OptimalMoves(std::int32_t chapterID, std::int32_t levelID) const = 0;
    // The level after the current one, loaded onto the board; false when there is none.
    virtual bool LoadNextLevel() = 0;
    virtual void ReloadCurrentLevel() = 0;
};

// The game's progress: the level manager, when it exists.
class LevelManagerProgress final : public PlayProgress {
  public:
    const LevelData* CurrentLevel() const override;
    bool IsFirstTimePass(std::int32_t chapterID, std::int32_t levelID) const override;
    LevelState GetLevelState(std::int32_t chapterID, std::int32_t levelID) const override;
    void SetLevelState(std::int32_t chapterID, std::int32_t levelID, LevelState state,
                       std::int32_t usedStep) override;
    std::int32_t GetBestStep(std::int32_t chapterID, std::int32_t levelID) const override;
    void UpdateBestStep(std::int32_t chapterID, std::int32_t levelID, std::int32_t usedStep) override;
    std::int32_t GetLevelGoldReward(std::int32_t chapterID, std::int32_t levelID) const override;
    void AddGold(std::int32_t amount) override;
    std::optional<std::int32_t> OptimalMoves(std::int32_t chapterID, std::int32_t levelID) const override;
    bool LoadNextLevel() override;
    void ReloadCurrentLevel() override;
};
