#include "screens/SkipPanel.h"

#include "core/AudioConfig.h"
#include "core/UIMgr.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "progress/LevelManager.h"
#include "screens/GamePanel.h"
#include "screens/PlaySession.h"
#include "screens/RewardedAds.h"
#include "screens/ScreenHelpers.h"

void SkipPanel::ShowMe() {
    gameObject()->SetActive(true);
}

void SkipPanel::HideMe() {
    gameObject()->SetActive(false);
}

void SkipPanel::ClickBtn(const std::string& btnName) {
    if (btnName == "ContinueBtn") {
        AudioConfig::PlayButtonClick();
        UIMgr::Instance()->HidePanel<SkipPanel>();
    } else if (btnName == "AdSkipBtn") {
        AudioConfig::PlayButtonClick();
        engine::Ref<SkipPanel> self(this);
        RewardedAds::ShowRewardedAd([self] {
            if (self) self->OnAdCompleted();
        });
    }
}

void SkipPanel::OnAdCompleted() {
    engine::Log::Info("广告播放完成，准备跳过关卡");
    LevelManager* levels = LevelManager::InstanceIfExists();
    if (levels && levels->CurrentLevel()) {
        if (GamePanel* game = InLevelScreen()) {
            game->SkipLevel();
        } else {
            LevelManagerProgress progress;
            PlaySession(progress).Skip();
        }
    }
    UIMgr::Instance()->HidePanel<SkipPanel>();
}
