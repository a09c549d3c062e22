/*
 * Runs the win screen from its showing to a button press. ShowMe decides whether this is a first
 * pass before a new best step is recorded, moves the pictures to their starting places and plays
 * one tween sequence. When that sequence completes, the buttons appear, the gold and the records
 * are written, and the history line is filled from the updated record. The step count is read from
 * the in-level screen's counters, so these must keep their values until then; the next and restart
 * buttons reset them.
 */
#include "screens/WinPanel.h"

#include "board/TileDragManager.h"
#include "core/AudioConfig.h"
#include "core/EventCenter.h"
#include "core/UIMgr.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/ParticleEffect.h"
#include "progress/LevelManager.h"
#include "screens/GameManager.h"
#include "screens/GamePanel.h"
#include "screens/ScreenHelpers.h"
#include "screens/WinSteps.h"

namespace {}  // namespace

// The resting layout has to be saved here, before SetInitialStates first moves the pictures. The
// listener ids are kept because OnDestroy needs them to detach these same handlers.
void WinPanel::Awake() {
    BasePanel::Awake();
    SaveOriginalStates();
    SetButtonsVisible(false);
    nextListener_ = AttachClick(nextLevelBtn.get(), this, &WinPanel::OnNextLevel);
    restartListener_ = AttachClick(restartBtn.get(), this, &WinPanel::OnRestart);
    homeListener_ = AttachClick(homeBtn.get(), this, &WinPanel::OnHome);
}

void WinPanel::OnDestroy() {
    DetachClick(nextLevelBtn.get(), nextListener_);
    DetachClick(restartBtn.get(), restartListener_);
    DetachClick(homeBtn.get(), homeListener_);
}

// Takes effect once per panel: a second save could record a picture in mid-slide as its resting
// place, and later showings would then end there.
void WinPanel::SaveOriginalStates() {
    if (hasInitialized) return;
    if (rewardObject) rewardOriginalPos = rewardObject->rect().anchoredPosition;
    if (winBkImg) bkOriginalPos = winBkImg->rect().anchoredPosition;
    if (winTextImg) textOriginalScale = winTextImg->rect().localScale;
    hasInitialized = true;
}

void WinPanel::ShowMe() {
    gameObject()->SetActive(true);
    hasHandledGoldReward = false;
    SetVisible(historyBestStep.get(), false);
    LevelManager* levels = LevelManager::InstanceIfExists();
    if (const LevelData* level = levels ? levels->CurrentLevel() : nullptr) {
        // A stored best step of 0 or less counts as never passed. This has to be read now, because
        // HandleGoldReward writes a best step at the end of the animation and the level would then
        // look passed before.
        isFirstTimePass = levels->GetBestStep(level->ChapterID, level->LevelID) <= 0;
        SetVisible(goldImg.get(), isFirstTimePass);
        SetVisible(goldNum.get(), isFirstTimePass);
        SetVisible(alreadyPassedTip.get(), !isFirstTimePass);
        if (goldNum && isFirstTimePass)
            goldNum->text = std::to_string(levels->GetLevelGoldReward(level->ChapterID, level->LevelID));
    }
    // The board under the panel must not react to drags while the panel is up; HideMe and OnHome
    // turn dragging on again.
    if (GamePanel* game = InLevelScreen()) game->SetBoardDragEnabled(false);
    SetInitialStates();
    AudioConfig::PlayWinSound();
    if (stepNum) UpdateStepDisplay();
    engine::Ref<WinPanel> self(this);
    PlayShowAnimation([self] {
        // The panel may be gone by the time the tweens end, so the reference is tested before use.
        if (!self) return;
        if (!self->hasHandledGoldReward) {
            self->HandleGoldReward();
            self->hasHandledGoldReward = true;
        }
        // Comes after HandleGoldReward so that the line includes this win: with an old best of 12
        // and a win in 9 steps, it shows 9.
        self->UpdateHistoryBestStep();
    });
}

void WinPanel::HideMe() {
    if (GamePanel* game = InLevelScreen()) game->SetBoardDragEnabled(true);
    StopAnimations();
    isFirstTimePass = false;
    hasHandledGoldReward = false;
    if (confettiEffect) confettiEffect->Stop();
    gameObject()->SetActive(false);
}

// Kills by both kinds of target: the picture rects that the single tweens move, and the panel
// itself, which PlayShowAnimation sets as the target of the sequence.
void WinPanel::StopAnimations() {
    for (engine::SceneObject* picture : {rewardObject.get(), winBkImg.get(), winTextImg.get()})
        if (picture) engine::Tweens::Kill(&picture->rect());
    engine::Tweens::Kill(this);
}

// Puts the reward at x 1080 and the background at x -1080, each at its saved height, so they slide
// in from opposite sides, and doubles the text's scale. It must run before PlayShowAnimation,
// whose tweens start from here and end at the saved values.
void WinPanel::SetInitialStates() {
    if (rewardObject) {
        rewardObject->rect().anchoredPosition = {SLIDE_OFFSET, rewardOriginalPos.y};
        rewardObject->SetActive(true);
    }
    if (winBkImg) {
        winBkImg->rect().anchoredPosition = {-SLIDE_OFFSET, bkOriginalPos.y};
        winBkImg->SetActive(true);
    }
    if (winTextImg) {
        winTextImg->rect().localScale = textOriginalScale * 2.0f;
        winTextImg->SetActive(true);
    }
}

void WinPanel::SetButtonsVisible(bool visible) {
    SetVisible(nextLevelBtn.get(), visible);
    SetVisible(restartBtn.get(), visible);
    SetVisible(homeBtn.get(), visible);
}

void WinPanel::UpdateStepDisplay() {
    GamePanel* game = InLevelScreen();
    if (!game || !stepNum) return;
    // Without an advert grant this is just UsedStep. With a limit of 20, one grant of 16,
    // FailedUsedSteps 0 and UsedStep 5, it is 16 + 20 + 0 + 5 - 16 = 25.
    stepNum->text = std::to_string(
        StepsTaken(game->UsedStep, game->AdAddStepCount, game->InitialStepLimit, game->FailedUsedSteps));
}

// The two slides run together for 0.6 s and the text then shrinks for 0.5 s, so with all three
// pictures set the buttons return after about 1.1 s. Keeping them hidden until then prevents a
// press from resetting the step counters before onComplete has read them.
void WinPanel::PlayShowAnimation(std::function<void()> onComplete) {
    SetButtonsVisible(false);
    // A showing that starts again replaces the one under way.
    StopAnimations();
    auto sequence = engine::Tweens::Sequence().SetTarget(this);
    AudioConfig::PlayWinImgMoveSound();
    if (rewardObject && winBkImg) {
        sequence.Append(engine::Tweens::DOAnchorPos(rewardObject->rect(), rewardOriginalPos, 0.6f)
                            .SetEase(engine::Ease::OutBack));
        sequence.Join(engine::Tweens::DOAnchorPos(winBkImg->rect(), bkOriginalPos, 0.6f)
                          .SetEase(engine::Ease::OutBack));
    }
    if (winTextImg)
        sequence.Append(engine::Tweens::DOScale(winTextImg->rect(), textOriginalScale, 0.5f)
                            .SetEase(engine::Ease::OutBounce));
    engine::Ref<engine::ParticleEffect> confetti = confettiEffect;
    engine::Ref<WinPanel> self(this);
    sequence.OnStart([confetti] {
        if (confetti) confetti->Play();
    });
    sequence.OnComplete([self, onComplete] {
        if (!self) return;
        self->SetButtonsVisible(true);
        if (onComplete) onComplete();
    });
}

void WinPanel::HandleGoldReward() {
    LevelManager* levels = LevelManager::InstanceIfExists();
    const LevelData* level = levels ? levels->CurrentLevel() : nullptr;
    if (!level) return;
    const std::int32_t chapterID = level->ChapterID;
    const std::int32_t levelID = level->LevelID;
    GamePanel* game = InLevelScreen();
    const std::int32_t steps =
        game ? StepsTaken(game->UsedStep, game->AdAddStepCount, game->InitialStepLimit, game->FailedUsedSteps)
             : 0;
    if (isFirstTimePass && goldNum) {
        const std::int32_t amount = levels->GetLevelGoldReward(chapterID, levelID);
        goldNum->text = std::to_string(amount);
        levels->AddGold(amount);
    }
    const std::int32_t best = levels->GetBestStep(chapterID, levelID);
    // Lower is better, and an equal count is not written again: a best of 9 stays when this win
    // took 9 or 12 steps, and becomes 7 after a win in 7.
    if (best <= 0 || steps < best) levels->UpdateBestStep(chapterID, levelID, steps);
    // The in-level screen marked the level passed already at the win: write the states once.
    if (levels->GetLevelState(chapterID, levelID) != LevelState::Passed)
        levels->SetLevelState(chapterID, levelID, LevelState::Passed, -1);
}

void WinPanel::UpdateHistoryBestStep() {
    if (!historyBestStep) return;
    LevelManager* levels = LevelManager::InstanceIfExists();
    const LevelData* level = levels ? levels->CurrentLevel() : nullptr;
    if (!level) {
        SetVisible(historyBestStep.get(), false);
        return;
    }
    const std::int32_t best = levels->GetBestStep(level->ChapterID, level->LevelID);
    // On a first pass the only record is the one this win has just made, so there is no history to
    // show.
    if (isFirstTimePass || best <= 0) {
        SetVisible(historyBestStep.get(), false);
        return;
    }
    historyBestStep->text = "历史最佳步数: " + std::to_string(best);
    SetVisible(historyBestStep.get(), true);
}

// The old board and counters are cleared before LoadNextLevel; in the other order the reset would
// hit the level just loaded.
void WinPanel::OnNextLevel() {
    AudioConfig::PlayButtonClick();
    if (GamePanel* game = InLevelScreen()) {
        game->StopTipTmp();
        game->ResetAllStepData();
        game->ResetAndPrepare();
        game->ClearMapAndReset();
    }
    if (LevelManager* levels = LevelManager::InstanceIfExists()) levels->LoadNextLevel();
    gameObject()->SetActive(false);
}

void WinPanel::OnRestart() {
    AudioConfig::PlayButtonClick();
    gameObject()->SetActive(false);
    UIMgr::Instance()->ShowPanel<GamePanel>(E_UILayer::Middle);
    if (GamePanel* game = InLevelScreen()) {
        game->ResetAllStepData();
        game->ResetAndPrepare();
        game->ClearMapAndReset();
    }
    if (LevelManager* levels = LevelManager::InstanceIfExists()) levels->ReloadCurrentLevel();
    // Sent last, so listeners run after the counters are reset and the reload has been requested.
    EventCenter::Instance()->EventTrigger(E_EventType::E_LevelDataUpdated);
}

void WinPanel::OnHome() {
    AudioConfig::PlayButtonClick();
    // This handler deactivates the object directly instead of calling HideMe, so it has to give
    // board dragging back itself.
    if (GamePanel* game = InLevelScreen()) game->SetBoardDragEnabled(true);
    gameObject()->SetActive(false);
    if (GameManager* manager = GameManager::InstanceIfExists())
        manager->SwitchPanel(manager->gamePanel.get(), manager->levelSelectPanel.get());
    EventCenter::Instance()->EventTrigger(E_EventType::E_LevelDataUpdated);
}
