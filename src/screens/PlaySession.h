#pragma once

#include <cstdint>
#include <optional>

#include "screens/PlayProgress.h"

// What a won level paid and recorded, decided at the winning move; the win screen only shows it.
struct PlayWin {
    std::int32_t chapterID = 0;
    std::int32_t levelID = 0;
    std::int32_t steps = 0;      // the steps the level took, advert continuations included
    bool firstTimePass = false;  // the level was not passed before: gold was paid
    std::int32_t gold = 0;       // the gold paid (0 when none)
    std::int32_t bestStep = -1;  // the level's best step count after this win
    std::int32_t stars = 0;      // the level's grade by that best (LevelStars); 0 when unknown
};

// Where "next level" led.
enum class NextLevelResult { Loaded, CatalogueFinished };

// One level's play, without views: the step counters, the win and fail decisions, what a win
// pays (once, at the winning move), and the moves to another level (restart, next, skip). The
// in-level screen and the win, fail and skip screens show it and call it.
class PlaySession {
  public:
    static constexpr std::int32_t DEFAULT_STEPS = 15;

    explicit PlaySession(PlayProgress& progress) : progress_(progress) {}

    // The six step counters.
    std::int32_t RemainingSteps = DEFAULT_STEPS;
    std::int32_t UsedStep = 0;
    std::int32_t AdAddStepCount = 0;
    std::int32_t TotalStepLimit = 0;
    std::int32_t FailedUsedSteps = 0;
    std::int32_t InitialStepLimit = 0;

    // A level was loaded or shown: its allowance (the step limit, 15 when it has none), nothing
    // used, nothing decided. False without a current level (nothing changes then).
    bool BeginLevel();
    // The resets from the current level's step limit; ResetStepCount keeps the advert steps.
    void ResetStepCount();
    void ResetAllStepData();
    // An advert continuation after a failure: the steps left become `addStep`.
    void AddStepsByAd(std::int32_t addStep);
    void SetAdditionalSteps(std::int32_t steps);
    // The board was rebuilt from saved tiles: whatever was decided for the old board is gone.
    void ForgetDecision();

    // A move that cost a step.
    void CountMove();
    // After a move that did not win: whether the steps ran out. Decided once per attempt.
    bool DecideFailure();
    // The board matches the target: the first call for this board pays the gold of a first
    // pass, keeps the best step count and marks the level passed; later calls change nothing.
    // Null when there is no current level.
    const PlayWin* DecideWin();
    bool IsWon() const { return won_; }
    bool IsFailed() const { return failed_; }
    // The last win of this session, until another level begins.
    const std::optional<PlayWin>& LastWin() const { return lastWin_; }

    // The steps the level has taken so far (what a win now would record).
    std::int32_t StepsTaken() const;
    // The extra steps an advert gives on a failure of the current level (5 without one).
    std::int32_t AdditionalSteps() const;

    // Moves to another level; each starts from a full step reset.
    void Restart();
    NextLevelResult NextLevel();
    // Marks the current level skipped (a passed level stays passed) and goes on to the next.
    NextLevelResult Skip();

  private:
    PlayProgress& progress_;
    bool won_ = false;
    bool failed_ = false;
    std::optional<PlayWin> lastWin_;
};
