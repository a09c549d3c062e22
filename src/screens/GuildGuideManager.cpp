/*
 * Runs a two-text guide on the first level as a small state machine: `step` is 0 when idle, 1
 * during the opening text and 2 during the goal text. TryShowGuide either starts it or closes it,
 * and Update turns taps into NextStep. While the TypeText routine is writing, `isTyping` holds
 * taps back. Board drags are off from StartGuide until the closing tap or an early teardown turns
 * them on again.
 */
#include "screens/GuildGuideManager.h"

#include <utility>

#include "engine/app/Screen.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/Utf8.h"
#include "progress/LevelManager.h"
#include "screens/GamePanel.h"
#include "screens/ScreenHelpers.h"

namespace {

bool IsFirstLevel(const LevelManager& levels) {
    const LevelData* level = levels.CurrentLevel();
    return level && level->ChapterID == 1 && level->LevelID == 1;
}

}  // namespace

void GuildGuideManager::Awake() {
    gamePanel = gameObject()->GetComponentInParent<GamePanel>();
    if (guildTmp) guildTmp->text.clear();
}

// The test flag is checked before the seen record, so a test run shows the guide again and again.
// TryShowGuide asks this on the first level only, so the flag does not bring the guide up
// elsewhere.
bool GuildGuideManager::ShouldShowGuide() const {
    LevelManager* levels = LevelManager::InstanceIfExists();
    if (levels && levels->IsGuildTest()) return true;
    if (!levels || levels->IsGuideShown()) return false;
    return IsFirstLevel(*levels);
}

void GuildGuideManager::TryShowGuide() {
    LevelManager* levels = LevelManager::InstanceIfExists();
    if (levels && IsFirstLevel(*levels)) {
        // StartGuide uses these three without checking them, so a missing one has to end the
        // attempt here.
        if (!guildTmp || !guildOverTip || !tipImg) {
            engine::Log::Error("[GuildGuideManager] UI组件未正确设置");
            return;
        }
        if (ShouldShowGuide()) {
            step = 0;
            isTyping = false;
            guideActive = false;
            guildTmp->text.clear();
            StopTipBob();
            SetVisible(guildOverTip.get(), false);
            SetVisible(tipImg.get(), false);
            if (guildRoot) guildRoot->SetActive(true);
            StartGuide();
            guideActive = true;
            return;
        }
    }
    if (guildRoot) guildRoot->SetActive(false);
    if (step > 0) {
        // Closed before its end: the board takes drags again, and the guide starts over next time.
        StopTyping();
        // Must run before `step` is zeroed, because StopTipBob restores the tip's height only
        // while `step` is above 0.
        StopTipBob();
        step = 0;
        SetDragEnabled(true);
    }
    guideActive = false;
}

void GuildGuideManager::StartGuide() {
    step = 1;
    SetVisible(guildTmp.get(), true);
    guildTmp->text.clear();
    SetVisible(tipImg.get(), false);
    SetVisible(guildOverTip.get(), false);
    // The resting height is read before the bobbing starts; later resets return the tip to it.
    tipOriginY = guildOverTip->gameObject()->rect().anchoredPosition.y;
    SetDragEnabled(false);
    ShowStep1();
}

void GuildGuideManager::ShowStep1() {
    StopTyping();
    currentTypeCoroutine = StartRoutine(TypeText(STEP1_TEXT, [this] { OnStep1TextFinish(); }));
}

// The text is taken by value because the routine outlives the call that starts it. It is decoded
// to code points and the growing prefix encoded again, so the label never holds half of a
// multi-byte character.
engine::Routine GuildGuideManager::TypeText(std::string text, std::function<void()> onFinish) {
    isTyping = true;
    if (guildTmp) guildTmp->text.clear();
    std::u32string shown;
    for (char32_t character : engine::utf8::Decode(text)) {
        shown.push_back(character);
        if (guildTmp) guildTmp->text = engine::utf8::Encode(shown);
        // Counted in 16-bit text units: a character beyond the basic plane takes two.
        co_await engine::Seconds(character > 0xFFFF ? 2 * SECONDS_PER_CHARACTER : SECONDS_PER_CHARACTER);
    }
    // Cleared before the callback, so taps count from the moment the text is complete.
    isTyping = false;
    if (onFinish) onFinish();
}

void GuildGuideManager::OnStep1TextFinish() {
    if (!guildOverTip) return;
    SetVisible(guildOverTip.get(), true);
    engine::UIRect& tip = guildOverTip->gameObject()->rect();
    engine::Tweens::Kill(&tip);
    tip.anchoredPosition.y = tipOriginY;
    // Swings 20 units up and back, half a second each way, without end; StopTipBob has to kill it.
    engine::Tweens::DOAnchorPosY(tip, tipOriginY + 20, 0.5f).SetLoops(-1, engine::LoopType::Yoyo);
}

void GuildGuideManager::Update() {
    if (!guideActive || !guildRoot || !guildRoot->activeInHierarchy() || isTyping) return;
    const bool pressed =
        engine::Input::GetMouseButtonDown(0) ||
        (engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began);
    // A tap on another screen while the in-level screen is parked is not meant for the guide.
    if (pressed && IsOnScreen()) NextStep();
}

// Tests only the centre of the guide's root against the screen size, with the edges counting as
// inside.
bool GuildGuideManager::IsOnScreen() const {
    const engine::Rect area = guildRoot->rect().WorldRect();
    const float centreX = area.x + area.width * 0.5f;
    const float centreY = area.y + area.height * 0.5f;
    return centreX >= 0 && centreX <= static_cast<float>(engine::Screen::width()) && centreY >= 0 &&
           centreY <= static_cast<float>(engine::Screen::height());
}

void GuildGuideManager::NextStep() {
    if (isTyping) return;
    if (step == 1) {
        StopTipBob();
        SetVisible(guildOverTip.get(), false);
        if (guildTmp) guildTmp->text.clear();
        SetVisible(tipImg.get(), true);
        StopTyping();
        currentTypeCoroutine = StartRoutine(TypeText(STEP2_TEXT, [this] { OnStep2TextFinish(); }));
        // Taps stay blocked by `isTyping` until the second text is complete, so the closing branch
        // cannot run early.
        step = 2;
    } else if (step == 2) {
        StopTyping();
        SetVisible(tipImg.get(), false);
        SetVisible(guildTmp.get(), false);
        if (guildRoot) guildRoot->SetActive(false);
        guideActive = false;
        LevelManager* levels = LevelManager::InstanceIfExists();
        // A test run leaves the seen record untouched, so the player's own first guide still
        // appears.
        if (levels && !levels->IsGuildTest()) levels->SetGuideShown(true);
        SetDragEnabled(true);
        OnGuideEnd.Invoke();
    }
}

void GuildGuideManager::StopTyping() {
    if (currentTypeCoroutine) StopRoutine(currentTypeCoroutine);
    currentTypeCoroutine = {};
    // A stopped routine does not reach its own reset, so the flag is cleared here; otherwise taps
    // would stay blocked.
    isTyping = false;
}

void GuildGuideManager::StopTipBob() {
    if (!guildOverTip) return;
    engine::UIRect& tip = guildOverTip->gameObject()->rect();
    engine::Tweens::Kill(&tip);
    if (step > 0) tip.anchoredPosition.y = tipOriginY;
}

void GuildGuideManager::SetDragEnabled(bool enabled) {
    if (gamePanel) gamePanel->SetTileDragEnabled(enabled);
}
