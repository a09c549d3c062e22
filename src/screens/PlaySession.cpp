/*
 * Runs the step arithmetic and the verdict of one attempt. CountMove shifts a step from left to
 * used, then the caller asks DecideWin or DecideFailure, and each records its verdict in a flag
 * that stops it being reached twice. The reset methods clear those flags, while Restart and
 * NextLevel also drop the stored win before the progress object changes the level.
 */
#include "screens/PlaySession.h"

#include "progress/LevelStars.h"
#include "screens/WinSteps.h"

bool PlaySession::BeginLevel() {
    const LevelData* level = progress_.CurrentLevel();
    if (!level) return false;
    RemainingSteps = level->StepLimit > 0 ? level->StepLimit : DEFAULT_STEPS;
    UsedStep = 0;
    won_ = failed_ = false;
    return true;
}

void PlaySession::ResetStepCount() {
    const LevelData* level = progress_.CurrentLevel();
    if (!level) return;
    won_ = failed_ = false;
    RemainingSteps = level->StepLimit;
    UsedStep = 0;
    FailedUsedSteps = 0;
    InitialStepLimit = level->StepLimit;
    TotalStepLimit = level->StepLimit;
}

// Without a current level ResetStepCount changes nothing, so the advert steps are kept as well and
// the counters stay consistent with one another.
void PlaySession::ResetAllStepData() {
    ResetStepCount();
    if (progress_.CurrentLevel()) AdAddStepCount = 0;
}

void PlaySession::AddStepsByAd(std::int32_t addStep) {
    RemainingSteps = addStep;
    AdAddStepCount += addStep;
    failed_ = false;
}

void PlaySession::SetAdditionalSteps(std::int32_t steps) {
    RemainingSteps = steps;
    UsedStep = 0;
}

void PlaySession::ForgetDecision() {
    won_ = failed_ = false;
}

void PlaySession::CountMove() {
    --RemainingSteps;
    ++UsedStep;
}

// The used steps are banked before the count returns to zero, so a continued attempt adds up: 15
// steps used and lost give FailedUsedSteps 15, and 5 advert steps lost as well make it 20.
bool PlaySession::DecideFailure() {
    if (won_ || failed_ || RemainingSteps > 0) return false;
    FailedUsedSteps += UsedStep;
    UsedStep = 0;
    failed_ = true;
    return true;
}

std::int32_t PlaySession::StepsTaken() const {
    return ::StepsTaken(UsedStep, AdAddStepCount, InitialStepLimit, FailedUsedSteps);
}

std::int32_t PlaySession::AdditionalSteps() const {
    const LevelData* level = progress_.CurrentLevel();
    return level ? AdditionalStepsFor(level->StepLimit) : 5;
}

const PlayWin* PlaySession::DecideWin() {
    // A repeated call hands back the stored win and pays nothing; it gives null when the deciding
    // call had no level.
    if (won_) return lastWin_ ? &*lastWin_ : nullptr;
    won_ = true;
    const LevelData* level = progress_.CurrentLevel();
    if (!level) return nullptr;
    PlayWin win;
    win.chapterID = level->ChapterID;
    win.levelID = level->LevelID;
    win.steps = StepsTaken();
    // Must be asked before SetLevelState marks the level passed below, or the first pass would go
    // unpaid.
    win.firstTimePass = progress_.IsFirstTimePass(win.chapterID, win.levelID);
    if (win.firstTimePass) {
        win.gold = progress_.GetLevelGoldReward(win.chapterID, win.levelID);
        progress_.AddGold(win.gold);
    }
    // A best of 0 or less means no record yet. With a best of 12, a win in 10 replaces it and a
    // win in 14 leaves it; the value is then read back, so the stars grade the best and not this
    // win.
    const std::int32_t best = progress_.GetBestStep(win.chapterID, win.levelID);
    if (best <= 0 || win.steps < best) progress_.UpdateBestStep(win.chapterID, win.levelID, win.steps);
    win.bestStep = progress_.GetBestStep(win.chapterID, win.levelID);
    if (const auto optimum = progress_.OptimalMoves(win.chapterID, win.levelID))
        win.stars =
            LevelStars(win.bestStep, *optimum, level->StepLimit > 0 ? level->StepLimit : DEFAULT_STEPS);
    progress_.SetLevelState(win.chapterID, win.levelID, LevelState::Passed, UsedStep);
    lastWin_ = win;
    return &*lastWin_;
}

void PlaySession::Restart() {
    ResetAllStepData();
    lastWin_.reset();
    progress_.ReloadCurrentLevel();
}

NextLevelResult PlaySession::NextLevel() {
    ResetAllStepData();
    lastWin_.reset();
    return progress_.LoadNextLevel() ? NextLevelResult::Loaded : NextLevelResult::CatalogueFinished;
}

// The state is written before NextLevel, which moves the current level on.
NextLevelResult PlaySession::Skip() {
    if (const LevelData* level = progress_.CurrentLevel()) {
        if (progress_.GetLevelState(level->ChapterID, level->LevelID) != LevelState::Passed)
            progress_.SetLevelState(level->ChapterID, level->LevelID, LevelState::Skipped, -1);
    }
    return NextLevel();
}
