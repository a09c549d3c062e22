/*
 * Passes the menus' requests on to callables kept in one shared set, which is looked up afresh at
 * each call, so replacing a hook takes effect at once. Missing hooks are reported by CallOrWarn,
 * except for the board's drag switch, which stays silent.
 */
#include "screens/ScreenHooks.h"

#include "engine/log/Log.h"

namespace {
// `what` serves only to name the missing hook in the warning. The arguments are dropped with it,
// so an advert's `onReward` never runs in that case.
template <class F, class... Args>
void CallOrWarn(const F& hook, const char* what, Args&&... args) {
    if (hook) {
        hook(std::forward<Args>(args)...);
        return;
    }
    engine::Log::Warning("[Screens] {0} is not available here", what);
}
}  // namespace

ScreenHooks& ScreenHooks::Current() {
    static ScreenHooks hooks;
    return hooks;
}

void ScreenHooks::SwitchPanel(MainScreen from, MainScreen to) {
    CallOrWarn(Current().switchPanel, "GameManager.SwitchPanel", from, to);
}

void ScreenHooks::ToggleEditorMode() {
    CallOrWarn(Current().toggleEditorMode, "GameManager.ToggleEditorMode");
}

void ScreenHooks::ShowGamePanel() {
    CallOrWarn(Current().showGamePanel, "GamePanel");
}

void ScreenHooks::SetBoardDragEnabled(bool enabled) {
    // Without an in-level screen there is no board to switch: nothing to report.
    if (const auto& hook = Current().setBoardDragEnabled) hook(enabled);
}

void ScreenHooks::ShowRewardedAd(std::function<void()> onReward) {
    CallOrWarn(Current().showRewardedAd, "AdManager", std::move(onReward));
}
