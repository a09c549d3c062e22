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
#include "progress/LevelStars.h"
#include "screens/GameManager.h"
#include "screens/GamePanel.h"
#include "screens/ScreenHelpers.h"

namespace {

// The win the in-level screen decided (and paid) at the winning move, if any.
const PlayWin* DecidedWin() {
    GamePanel* game = InLevelScreen();
    if (!game || !game->Session().LastWin()) return nullptr;
    return &*game->Session().LastWin();
}

}  // namespace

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
    if (const PlayWin* win = DecidedWin()) {
        isFirstTimePass = win->firstTimePass;
        SetVisible(goldImg.get(), isFirstTimePass);
        SetVisible(goldNum.get(), isFirstTimePass);
        SetVisible(alreadyPassedTip.get(), !isFirstTimePass);
        if (goldNum && isFirstTimePass) goldNum->text = std::to_string(win->gold);
        if (starsTmp) starsTmp->text = StarsText(win->stars);
    }
    SetVisible(starsTmp.get(), DecidedWin() && DecidedWin()->stars > 0);
    if (GamePanel* game = InLevelScreen()) game->SetBoardDragEnabled(false);
    SetInitialStates();
    AudioConfig::PlayWinSound();
    if (stepNum) UpdateStepDisplay();
    engine::Ref<WinPanel> self(this);
    PlayShowAnimation([self] {
        if (!self) return;
        if (!self->hasHandledGoldReward) {
            self->HandleGoldReward();
            self->hasHandledGoldReward = true;
        }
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
    const PlayWin* win = DecidedWin();
    if (!win || !stepNum) return;
    stepNum->text = std::to_string(win->steps);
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

// The gold was paid and the best step kept at the winning move (the play session): here the
// amount is only shown.
void WinPanel::HandleGoldReward() {
    const PlayWin* win = DecidedWin();
    if (win && isFirstTimePass && goldNum) goldNum->text = std::to_string(win->gold);
}

void WinPanel::UpdateHistoryBestStep() {
    if (!historyBestStep) return;
    const PlayWin* win = DecidedWin();
    if (!win || isFirstTimePass || win->bestStep <= 0) {
        SetVisible(historyBestStep.get(), false);
        return;
    }
    historyBestStep->text = "历史最佳步数: " + std::to_string(win->bestStep);
    SetVisible(historyBestStep.get(), true);
}

void WinPanel::OnNextLevel() {
    AudioConfig::PlayButtonClick();
    gameObject()->SetActive(false);
    if (GamePanel* game = InLevelScreen()) game->PlayNextLevel();
}

void WinPanel::OnRestart() {
    AudioConfig::PlayButtonClick();
    gameObject()->SetActive(false);
    UIMgr::Instance()->ShowPanel<GamePanel>(E_UILayer::Middle);
    if (GamePanel* game = InLevelScreen()) game->PlayAgain();
    EventCenter::Instance()->EventTrigger(E_EventType::E_LevelDataUpdated);
}

void WinPanel::OnHome() {
    AudioConfig::PlayButtonClick();
    gameObject()->SetActive(false);
    if (GamePanel* game = InLevelScreen()) {
        game->EndWinPresentation();
        game->SetBoardDragEnabled(true);
    }
    if (GameManager* manager = GameManager::InstanceIfExists())
        manager->SwitchPanel(manager->gamePanel.get(), manager->levelSelectPanel.get());
    EventCenter::Instance()->EventTrigger(E_EventType::E_LevelDataUpdated);
}
