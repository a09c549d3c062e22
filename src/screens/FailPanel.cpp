/*
 * Runs the screen shown when a level is failed. Showing it blocks board dragging, snapshots the
 * board, works out the extra steps on offer and starts a countdown. While the countdown runs, an
 * ad can buy those steps and restore the snapshot; when it ends, that offer gives way to skipping
 * the level by ad. Playing again needs no ad. The positions and bar width noted in Awake are what
 * the animations and resets return to.
 */
#include "screens/FailPanel.h"

#include <string>

#include "board/TargetMapManager.h"
#include "core/AudioConfig.h"
#include "core/UIMgr.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/Button.h"
#include "progress/LevelManager.h"
#include "screens/GamePanel.h"
#include "screens/PlaySession.h"
#include "screens/RewardedAds.h"
#include "screens/ScreenHelpers.h"
#include "screens/WinSteps.h"

namespace {

// Null when there is no manager or no current level. The pointer is mutable, so a write through it
// would change the manager's own level data.
LevelData* CurrentLevel() {
    LevelManager* levels = LevelManager::InstanceIfExists();
    return levels ? const_cast<LevelData*>(levels->CurrentLevel()) : nullptr;
}

}  // namespace

void FailPanel::SetDragEnabled(bool enabled) {
    if (GamePanel* game = InLevelScreen()) game->SetBoardDragEnabled(enabled);
}

void FailPanel::Awake() {
    BasePanel::Awake();
    // The resting positions and full bar width are read here, before any animation moves them.
    // Reading them later could capture a value halfway through a tween.
    if (failtureImg) failtureOriginalPos = failtureImg->rect().anchoredPosition;
    if (failBkImg) failBkOriginalPos = failBkImg->rect().anchoredPosition;
    if (failTimeProgress) progressOriginalWidth = failTimeProgress->rect().sizeDelta.x;
    // The returned handles are kept because OnDestroy needs them to detach exactly these
    // listeners.
    addStepListener_ = AttachClick(adAddStepBtn.get(), this, &FailPanel::WatchAdForAdditionalSteps);
    skipListener_ = AttachClick(adSkipLevelBtn.get(), this, &FailPanel::WatchAdToSkipLevel);
    againListener_ = AttachClick(challengeAgainBtn.get(), this, &FailPanel::OnChallengeAgain);
}

void FailPanel::OnDestroy() {
    DetachClick(adAddStepBtn.get(), addStepListener_);
    DetachClick(adSkipLevelBtn.get(), skipListener_);
    DetachClick(challengeAgainBtn.get(), againListener_);
    StopRoutine(countdownCoroutine);
}

// The order matters in places: the old bar tween is stopped before a new countdown starts, and the
// extra steps are calculated before UpdateUI writes them to the label.
void FailPanel::ShowMe() {
    gameObject()->SetActive(true);
    SetDragEnabled(false);
    AudioConfig::PlayFailSound();
    ResetProgressBar();
    PlayFailtureAnimation();
    SetInitialUIState();
    SaveCurrentGameState();
    CalculateAdditionalSteps();
    UpdateUI();
    StartCountdown();
}

void FailPanel::HideMe() {
    SetDragEnabled(true);
    // Tweens are stopped by target: the two pictures, the panel itself for the bounce sequence,
    // and the bar. This precedes the width reset, as a live bar tween would overwrite the restored
    // width.
    if (failtureImg) engine::Tweens::Kill(&failtureImg->rect());
    if (failBkImg) engine::Tweens::Kill(&failBkImg->rect());
    engine::Tweens::Kill(this);
    if (failTimeProgress) engine::Tweens::Kill(&failTimeProgress->rect());
    SetBarWidth(progressOriginalWidth);
    StopRoutine(countdownCoroutine);
    countdownCoroutine = {};
    gameObject()->SetActive(false);
}

void FailPanel::SetBarWidth(float width) {
    if (failTimeProgress) failTimeProgress->rect().sizeDelta.x = width;
}

void FailPanel::ResetProgressBar() {
    if (!failTimeProgress) return;
    engine::Tweens::Kill(&failTimeProgress->rect());
    SetBarWidth(progressOriginalWidth);
}

void FailPanel::PlayFailtureAnimation() {
    if (!failtureImg || !failBkImg) return;
    engine::UIRect& picture = failtureImg->rect();
    engine::UIRect& background = failBkImg->rect();
    engine::Tweens::Kill(&picture);
    engine::Tweens::Kill(&background);
    engine::Tweens::Kill(this);
    // Both pictures start 800 units from rest along y, after the old tweens are killed so that
    // nothing pulls them back.
    picture.anchoredPosition = failtureOriginalPos + engine::Vector2{0, 800};
    background.anchoredPosition = failBkOriginalPos + engine::Vector2{0, 800};
    struct Bounce {
        float rise;
        float seconds;
        engine::Ease ease;
    };
    // Offsets from the resting height: in to 0, then bounces of 60, 30 and 10, each returning to
    // 0. The times add up to 1.42 seconds, and the last step leaves the pictures at rest.
    const Bounce steps[] = {{0, 0.7f, engine::Ease::InQuad},  {60, 0.15f, engine::Ease::OutQuad},
                            {0, 0.15f, engine::Ease::InQuad}, {30, 0.12f, engine::Ease::OutQuad},
                            {0, 0.12f, engine::Ease::InQuad}, {10, 0.09f, engine::Ease::OutQuad},
                            {0, 0.09f, engine::Ease::InQuad}};
    // The panel is the sequence's target, which is what lets Kill(this) stop it.
    auto sequence = engine::Tweens::Sequence().SetTarget(this);
    for (const Bounce& step : steps) {
        sequence.Append(engine::Tweens::DOAnchorPosY(picture, failtureOriginalPos.y + step.rise, step.seconds)
                            .SetEase(step.ease));
        // Join runs this alongside the tween just appended, so picture and background move
        // together, while each Append waits for the previous step.
        sequence.Join(engine::Tweens::DOAnchorPosY(background, failBkOriginalPos.y + step.rise, step.seconds)
                          .SetEase(step.ease));
    }
}

void FailPanel::SetInitialUIState() {
    SetVisible(adAddStepBtn.get(), true);
    SetVisible(adStepTMP.get(), true);
    SetVisible(adStepTMP2.get(), true);
    SetVisible(countDownTMP.get(), true);
    SetVisible(adSkipLevelBtn.get(), false);
    SetVisible(skipTip.get(), false);
}

void FailPanel::SaveCurrentGameState() {
    if (!CurrentLevel()) return;
    failedTileMap.clear();
    failedTiles.clear();
    GamePanel* game = InLevelScreen();
    if (!game) return;
    // Copies the dictionary into the panel, so the snapshot does not depend on the in-level screen
    // keeping its own. The tile list below is a second form of the same board, preferred when
    // restoring.
    if (TileDictionary* tiles = game->GetTileDictionary()) failedTileMap = TileDictionary(*tiles);
    if (game->tileMap) failedTiles = game->tileMap->CurrentTiles();
}

void FailPanel::CalculateAdditionalSteps() {
    GamePanel* game = InLevelScreen();
    const LevelData* level = CurrentLevel();
    // The running session decides if there is an in-level screen; otherwise the level's step limit
    // does, and 5 is used when there is no level either.
    additionalSteps = game    ? game->Session().AdditionalSteps()
                      : level ? AdditionalStepsFor(level->StepLimit)
                              : 5;
}

void FailPanel::UpdateUI() {
    if (adStepTMP) adStepTMP->text = std::to_string(additionalSteps);
    if (countDownTMP) countDownTMP->text = std::to_string(COUNTDOWN_DURATION) + "秒";
}

void FailPanel::StartCountdown() {
    countdownTime = COUNTDOWN_DURATION;
    if (failTimeProgress) {
        SetBarWidth(progressOriginalWidth);
        // The tween's callbacks hold their own Ref and test it on each call instead of reaching
        // the bar through the panel.
        engine::Ref<engine::SceneObject> bar = failTimeProgress;
        engine::Tweens::To([bar] { return bar ? bar->rect().sizeDelta.x : 0.0f; },
                           [bar](float width) {
                               if (bar) bar->rect().sizeDelta.x = width;
                           },
                           0.0f, static_cast<float>(COUNTDOWN_DURATION))
            .SetEase(engine::Ease::Linear)
            .SetTarget(&failTimeProgress->rect());
    }
    // Any earlier countdown is stopped first, or two routines would both decrement countdownTime.
    StopRoutine(countdownCoroutine);
    countdownCoroutine = StartRoutine(CountdownCoroutine());
}

engine::Routine FailPanel::CountdownCoroutine() {
    // The first pass shows the full count without decrementing. From 3 it shows 3, 2 and 1 for a
    // second each, then 0 after three seconds, in step with the bar, which shrinks over the same
    // duration.
    for (bool first = true;; first = false) {
        if (!first) --countdownTime;
        if (countdownTime > 0) {
            if (countDownTMP) countDownTMP->text = std::to_string(countdownTime) + "秒";
            co_await engine::Seconds(1);
            continue;
        }
        if (countDownTMP) countDownTMP->text = "0秒";
        OnCountdownFinished();
        co_return;
    }
}

// The reverse of SetInitialUIState: the extra-steps offer and the countdown disappear, and the
// skip button with its tip takes their place.
void FailPanel::OnCountdownFinished() {
    SetBarWidth(0);
    SetVisible(adAddStepBtn.get(), false);
    SetVisible(adStepTMP.get(), false);
    SetVisible(adStepTMP2.get(), false);
    SetVisible(countDownTMP.get(), false);
    SetVisible(adSkipLevelBtn.get(), true);
    SetVisible(skipTip.get(), true);
}

void FailPanel::WatchAdForAdditionalSteps() {
    AudioConfig::PlayButtonClick();
    // The ad's callback may run later, so it holds a Ref to the panel and tests it rather than
    // capturing `this`.
    engine::Ref<FailPanel> self(this);
    RewardedAds::ShowRewardedAd([self] {
        if (!self) return;
        // This path deactivates the panel directly instead of calling HideMe, so dragging has to
        // be turned back on here.
        SetDragEnabled(true);
        self->gameObject()->SetActive(false);
        UIMgr::Instance()->ShowPanel<GamePanel>(E_UILayer::Middle);
        GamePanel* game = InLevelScreen();
        if (!game) return;
        // Reset first, then restore the board and add the steps, so that the reset does not act on
        // what was just put back.
        game->ResetAndPrepare();
        // The tile list is preferred, then the dictionary; with neither captured, the level is
        // reloaded from its start.
        if (!self->failedTiles.empty()) {
            game->RestoreMapState(self->failedTiles);
        } else if (!self->failedTileMap.empty()) {
            game->RestoreMapState(self->failedTileMap);
        } else if (LevelManager* levels = LevelManager::InstanceIfExists()) {
            levels->ReloadCurrentLevel();
        }
        game->AddStepsByAd(self->additionalSteps);
        if (LevelData* level = CurrentLevel(); level && game->targetMapManager)
            game->targetMapManager->CreateTargetMap(*level);
    });
}

void FailPanel::WatchAdToSkipLevel() {
    AudioConfig::PlayButtonClick();
    engine::Ref<FailPanel> self(this);
    RewardedAds::ShowRewardedAd([self] {
        // Runs even if the panel is gone: unlike the extra steps, a skip needs nothing stored in
        // the panel.
        SetDragEnabled(true);
        if (self) self->gameObject()->SetActive(false);
        UIMgr::Instance()->ShowPanel<GamePanel>(E_UILayer::Middle);
        GamePanel* game = InLevelScreen();
        if (!game) {
            engine::Log::Error("获取GamePanel失败");
            // With no in-level screen, the skip goes through a temporary session on the level
            // manager's progress, so the watched ad still counts.
            LevelManagerProgress progress;
            PlaySession(progress).Skip();
            return;
        }
        // With the catalogue finished there is no next level to draw a target map for. Otherwise
        // the current level is read again below, after the skip has been made.
        if (game->SkipLevel() == NextLevelResult::CatalogueFinished) return;
        if (LevelData* level = CurrentLevel(); level && game->targetMapManager)
            game->targetMapManager->CreateTargetMap(*level);
    });
}

void FailPanel::OnChallengeAgain() {
    AudioConfig::PlayButtonClick();
    gameObject()->SetActive(false);
    UIMgr::Instance()->ShowPanel<GamePanel>(E_UILayer::Middle);
    GamePanel* game = InLevelScreen();
    if (!game) {
        engine::Log::Error("获取GamePanel失败");
        return;
    }
    // A plain retry: neither the board snapshot nor the extra steps are used.
    game->PlayAgain();
}
