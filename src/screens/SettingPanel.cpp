/*
 * Connects the two volume bars, the vibration switch and the link buttons to the saved player
 * data. Awake finds and measures the controls first and then loads the saved values onto them,
 * since placing a handle needs the bar's width and start. After that a drag goes through
 * DragHandle to ApplyVolume, and a click goes through ClickBtn; both change the live setting and
 * the saved one together. ShowMe loads again, so the panel opens with what is saved now.
 */
#include "screens/SettingPanel.h"

#include "core/AudioConfig.h"
#include "core/MusicMgr.h"
#include "core/Toast.h"
#include "core/UIMgr.h"
#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/EventTrigger.h"
#include "progress/LevelManager.h"
#include "screens/ScreenHooks.h"
#include "services/ServicesConfig.h"

namespace {

// Looks at immediate children only, so a control of the same name nested deeper is not picked up
// by mistake. The first match wins.
engine::SceneObject* DirectChild(engine::SceneObject* parent, const char* name) {
    for (const auto& child : parent->children())
        if (child->name == name) return child.get();
    return nullptr;
}

engine::Image* DirectImage(engine::SceneObject* parent, const char* name) {
    engine::SceneObject* child = DirectChild(parent, name);
    return child ? child->GetComponent<engine::Image>() : nullptr;
}

void PlaceHandle(engine::SceneObject* handle, float x) {
    handle->rect().anchoredPosition.x = x;
}

}  // namespace

void SettingPanel::Awake() {
    BasePanel::Awake();
    InitializeUI();
    LoadSettings();
}

void SettingPanel::InitializeUI() {
    engine::SceneObject* self = gameObject();
    musicProgressImg = DirectImage(self, "MusicProgressImg");
    musicBar = DirectChild(self, "MusicBar");
    soundProgressImg = DirectImage(self, "SoundProgressImg");
    soundBar = DirectChild(self, "SoundBar");
    shakeOpenImg = DirectImage(self, "ShakeOpenImg");
    shakeCloseImg = DirectImage(self, "ShakeCloseImg");
    // All six controls or nothing: with one missing, the bars are not measured, `barsFound_` is
    // not set and no drag listener is added.
    if (!musicProgressImg || !musicBar || !soundProgressImg || !soundBar || !shakeOpenImg || !shakeCloseImg)
        return;
    const engine::UIRect& music = musicProgressImg->gameObject()->rect();
    // Measured once, here; a bar resized afterwards would need measuring again for its handle to
    // follow the pointer.
    musicBarWidth = music.size().x;
    musicBarStartPosX = music.anchoredPosition.x;
    const engine::UIRect& sound = soundProgressImg->gameObject()->rect();
    soundBarWidth = sound.size().x;
    soundBarStartPosX = sound.anchoredPosition.x;
    // Puts the handles at the start of their bars until LoadSettings moves them to the saved
    // volumes.
    PlaceHandle(musicBar.get(), musicBarStartPosX);
    PlaceHandle(soundBar.get(), soundBarStartPosX);
    barsFound_ = true;
    // Comes after the check above because AddDragListeners uses both bars without testing them.
    AddDragListeners();
}

void SettingPanel::AddDragListeners() {
    // The listeners hold a Ref and test it, so a drag event that arrives after the panel has gone
    // does nothing.
    engine::Ref<SettingPanel> self(this);
    musicBar->AddComponent<engine::EventTrigger>()->AddListener(engine::EventTriggerType::Drag,
                                                                [self](engine::PointerEventData& data) {
                                                                    if (self) self->OnMusicBarDrag(data);
                                                                });
    soundBar->AddComponent<engine::EventTrigger>()->AddListener(engine::EventTriggerType::Drag,
                                                                [self](engine::PointerEventData& data) {
                                                                    if (self) self->OnSoundBarDrag(data);
                                                                });
}

// Moves the handle and returns the new volume, or -1 when a control is missing or the pointer
// cannot be mapped onto the bar. The handlers test for `volume >= 0`, so a volume of 0, which is
// silence, is still applied.
float SettingPanel::DragHandle(engine::PointerEventData& eventData, engine::Image* bar,
                               engine::SceneObject* handle, const VolumeBar& geometry) {
    if (!bar || !handle) return -1;
    engine::Vector2 local;
    // The pointer is converted to the bar's own coordinates, using the camera of the press,
    // because the volume depends on the place along the bar and not on the screen.
    if (!engine::UIRect::ScreenPointToLocalPoint(bar->gameObject()->rect(), eventData.position,
                                                 eventData.pressEventCamera, local))
        return -1;
    // One call gives both the handle's place and the volume, so the two cannot disagree.
    const VolumeBar::Drag drag = geometry.DragTo(local.x);
    PlaceHandle(handle, drag.handleX);
    return drag.volume;
}

void SettingPanel::OnMusicBarDrag(engine::PointerEventData& eventData) {
    const float volume = DragHandle(eventData, musicProgressImg.get(), musicBar.get(), MusicGeometry());
    if (volume >= 0) ApplyVolume(volume, &MusicMgr::ChangeBKMusicValue, &PlayerData::musicVolume);
}

void SettingPanel::OnSoundBarDrag(engine::PointerEventData& eventData) {
    const float volume = DragHandle(eventData, soundProgressImg.get(), soundBar.get(), SoundGeometry());
    if (volume >= 0) ApplyVolume(volume, &MusicMgr::ChangeSoundValue, &PlayerData::soundVolume);
}

// Shared by both bars: `apply` picks the MusicMgr setter and `saved` the PlayerData field, and the
// two must belong to the same kind of sound. The change is heard even without a level manager; it
// is then just not saved. Saving happens on each drag event that gives a volume, not on release.
void SettingPanel::ApplyVolume(float volume, void (MusicMgr::*apply)(float), float PlayerData::*saved) {
    (MusicMgr::Instance()->*apply)(volume);
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->playerData.*saved = volume;
        levels->SavePlayerData();
    }
}

// Without a level manager the panel keeps its present state, since there are no saved values to
// show.
void SettingPanel::LoadSettings() {
    LevelManager* levels = LevelManager::Instance();
    if (!levels) {
        engine::Log::Error("[SettingPanel] LevelManager实例不可用，无法加载设置");
        return;
    }
    const float music = levels->playerData.musicVolume;
    const float sound = levels->playerData.soundVolume;
    isShakeEnabled = levels->playerData.shakeEnabled;
    engine::Log::Info("[SettingPanel] 从LevelManager加载设置: 音乐={0}, 音效={1}, 震动={2}", music, sound,
                      isShakeEnabled);
    if (musicBar && musicProgressImg) {
        // Places the handle from the volume, the reverse of a drag, and applies the volume as
        // well, so that what is heard matches what is shown.
        PlaceHandle(musicBar.get(), MusicGeometry().HandleX(music));
        MusicMgr::Instance()->ChangeBKMusicValue(music);
    }
    if (soundBar && soundProgressImg) {
        PlaceHandle(soundBar.get(), SoundGeometry().HandleX(sound));
        MusicMgr::Instance()->ChangeSoundValue(sound);
    }
    UpdateShakeUI();
}

// Exactly one of the two images is visible, and the visible one is also the button that switches
// to the other state.
void SettingPanel::UpdateShakeUI() {
    if (!shakeOpenImg || !shakeCloseImg) return;
    shakeOpenImg->gameObject()->SetActive(isShakeEnabled);
    shakeCloseImg->gameObject()->SetActive(!isShakeEnabled);
}

void SettingPanel::ShowMe() {
    gameObject()->SetActive(true);
    // Stops tiles from being dragged on the board while the panel is open; HideMe switches
    // dragging on again, so the two calls belong together.
    ScreenHooks::SetBoardDragEnabled(false);
    LoadSettings();
}

void SettingPanel::HideMe() {
    ScreenHooks::SetBoardDragEnabled(true);
    gameObject()->SetActive(false);
}

// Static, so it can be asked without a panel; it reads the saved value and not this panel's copy.
// Vibration counts as on when there is no level manager.
bool SettingPanel::IsShakeEnabled() {
    LevelManager* levels = LevelManager::Instance();
    return levels ? levels->playerData.shakeEnabled : true;
}

// Updates the panel's copy, the images and the saved setting in one place; a change that bypassed
// it would leave them out of step.
void SettingPanel::SetShake(bool enabled) {
    isShakeEnabled = enabled;
    UpdateShakeUI();
    if (LevelManager* levels = LevelManager::Instance()) levels->SetShakeEnabled(enabled);
}

void SettingPanel::ToggleShake() {
    SetShake(!isShakeEnabled);
}

// The links are configuration values: the log and the player hear which link, never the address.
void SettingPanel::OpenLink(const std::string& url, const std::string& what) {
    std::string why;
    // `why` is filled for the failure case and goes to both the log and the message shown.
    if (engine::System::OpenURL(url.c_str(), why)) return;
    engine::Log::Warning("[SettingPanel] {0}链接打不开: {1}", what, why);
    Toast::Show(what + "打不开：" + why, Toast::LONG_SECONDS);
}

void SettingPanel::CopyChatGroupNumber(const std::string& number) {
    // The log line mentions only that the copy failed and leaves the number out.
    if (engine::System::SetClipboardText(number.c_str())) {
        Toast::Show("已复制");
    } else {
        engine::Log::Warning("[SettingPanel] 群号没能复制到剪贴板");
        Toast::Show("复制失败");
    }
}

void SettingPanel::ClickBtn(const std::string& btnName) {
    // Played before the name is looked at, so every button reported to this panel clicks, even one
    // with no branch below.
    AudioConfig::PlayButtonClick();
    const ServicesConfig links = ServicesConfig::Get();
    if (btnName == "CloseBtn") {
        UIMgr::Instance()->HidePanel<SettingPanel>();
    } else if (btnName == "ShakeOpenImg") {
        // This image shows while vibration is on, so clicking it turns vibration off;
        // ShakeCloseImg is the reverse.
        SetShake(false);
    } else if (btnName == "ShakeCloseImg") {
        SetShake(true);
    } else if (btnName == "policyItem") {
        OpenLink(links.privacyPolicyLink, "隐私政策");
    } else if (btnName == "AboutGameBtn") {
        OpenLink(links.storePageLink, "游戏页面");
    } else if (btnName == "CopyQQ") {
        CopyChatGroupNumber(links.chatGroupNumber);
    } else if (btnName == "JoinQQBtn") {
        // Copied before the link is opened, so the player has the number to hand even when the
        // link fails.
        CopyChatGroupNumber(links.chatGroupNumber);
        OpenLink(links.chatGroupLink, "玩家群");
    }
}

void SettingPanel::RegisterComponentType() {
    // The field list is empty because InitializeUI finds the controls by name; renaming one in the
    // template breaks that lookup.
    engine::ComponentRegistry::Register<SettingPanel>("SettingPanel", std::vector<engine::FieldSpec>{});
}
