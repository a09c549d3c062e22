/*
 * Answers the play session's questions about levels, stars and gold by forwarding them to the
 * level manager. The manager is looked up anew on every call and no pointer is kept, so calls made
 * before it exists or after it is gone are harmless: writes do nothing and reads give a neutral
 * value. The optimal move count is the exception, as it comes from LevelOptima and needs no
 * manager.
 */
#include "progress/LevelManager.h"
#include "progress/LevelStars.h"
#include "screens/PlayProgress.h"

namespace {

LevelManager* Levels() {
    return LevelManager::InstanceIfExists();
}

}  // namespace

const LevelData* LevelManagerProgress::CurrentLevel() const {
    LevelManager* levels = Levels();
    return levels ? levels->CurrentLevel() : nullptr;
}

// Without a manager no pass counts as the first.
bool LevelManagerProgress::IsFirstTimePass(std::int32_t chapterID, std::int32_t levelID) const {
    LevelManager* levels = Levels();
    return levels && levels->IsFirstTimePass(chapterID, levelID);
}

LevelState LevelManagerProgress::GetLevelState(std::int32_t chapterID, std::int32_t levelID) const {
    LevelManager* levels = Levels();
    return levels ? levels->GetLevelState(chapterID, levelID) : LevelState::Locked;
}

void LevelManagerProgress::SetLevelState(std::int32_t chapterID, std::int32_t levelID, LevelState state,
                                         std::int32_t usedStep) {
    if (LevelManager* levels = Levels()) levels->SetLevelState(chapterID, levelID, state, usedStep);
}

// Without a manager the answer is -1, which cannot be mistaken for a real count of steps such as
// 0.
std::int32_t LevelManagerProgress::GetBestStep(std::int32_t chapterID, std::int32_t levelID) const {
    LevelManager* levels = Levels();
    return levels ? levels->GetBestStep(chapterID, levelID) : -1;
}

void LevelManagerProgress::UpdateBestStep(std::int32_t chapterID, std::int32_t levelID,
                                          std::int32_t usedStep) {
    if (LevelManager* levels = Levels()) levels->UpdateBestStep(chapterID, levelID, usedStep);
}

std::int32_t LevelManagerProgress::GetLevelGoldReward(std::int32_t chapterID, std::int32_t levelID) const {
    LevelManager* levels = Levels();
    return levels ? levels->GetLevelGoldReward(chapterID, levelID) : 0;
}

void LevelManagerProgress::AddGold(std::int32_t amount) {
    if (LevelManager* levels = Levels()) levels->AddGold(amount);
}

std::optional<std::int32_t> LevelManagerProgress::OptimalMoves(std::int32_t chapterID,
                                                               std::int32_t levelID) const {
    return LevelOptima::Of(chapterID, levelID);
}

// False covers both a missing manager and a manager that reports false; the caller cannot tell
// them apart.
bool LevelManagerProgress::LoadNextLevel() {
    LevelManager* levels = Levels();
    return levels && levels->LoadNextLevel();
}

void LevelManagerProgress::ReloadCurrentLevel() {
    if (LevelManager* levels = Levels()) levels->ReloadCurrentLevel();
}
