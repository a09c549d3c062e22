#pragma once

#include <string>

#include "core/BasePanel.h"
#include "screens/VolumeBar.h"

namespace engine {
class Image;
class UIRect;
struct PointerEventData;
}  // namespace engine
class MusicMgr;
struct PlayerData;

// Settings over the level list or the board: music and sound volume by dragging a handle along
// a bar (0 to 2.5, saved on every drag event), vibration on or off, and the links of the game:
// privacy policy, the store page and the players' chat group. Board dragging is off while open.
class SettingPanel : public BasePanel {
  public:
    static constexpr float MIN_VOLUME = VolumeBar::MIN_VOLUME;
    static constexpr float MAX_VOLUME = VolumeBar::MAX_VOLUME;
    static constexpr float DEFAULT_VOLUME = 1.0f;

    engine::Ref<engine::Image> musicProgressImg;
    engine::Ref<engine::SceneObject> musicBar;  // the handle
    float musicBarWidth = 0;
    float musicBarStartPosX = 0;
    engine::Ref<engine::Image> soundProgressImg;
    engine::Ref<engine::SceneObject> soundBar;
    float soundBarWidth = 0;
    float soundBarStartPosX = 0;
    engine::Ref<engine::Image> shakeOpenImg;
    engine::Ref<engine::Image> shakeCloseImg;
    bool isShakeEnabled = true;

    void Awake() override;
    void ShowMe() override;
    void HideMe() override;
    void ClickBtn(const std::string& btnName) override;

    static bool IsShakeEnabled();
    void ToggleShake();

    void InitializeUI();
    void AddDragListeners();
    void OnMusicBarDrag(engine::PointerEventData& eventData);
    void OnSoundBarDrag(engine::PointerEventData& eventData);
    void LoadSettings();
    void UpdateShakeUI();

    static void RegisterComponentType();

  private:
    void OpenLink(const std::string& url, const std::string& what);
    void CopyChatGroupNumber(const std::string& number);
    // Moves the handle to the pointer along the bar; returns the volume it stands for, or a
    // negative number when the pointer cannot be mapped onto the bar.
    float DragHandle(engine::PointerEventData& eventData, engine::Image* bar, engine::SceneObject* handle,
                     const VolumeBar& geometry);
    // Plays the volume and writes it into the player file.
    void ApplyVolume(float volume, void (MusicMgr::*apply)(float), float PlayerData::*saved);
    void SetShake(bool enabled);
    // The bar geometry of music and sound.
    VolumeBar MusicGeometry() const { return {musicBarStartPosX, musicBarWidth}; }
    VolumeBar SoundGeometry() const { return {soundBarStartPosX, soundBarWidth}; }
    bool barsFound_ = false;
};
