#pragma once

// The names of the sound-effect clips in the bundle "sound".
class SoundName {
  public:
    static constexpr const char* BTN_CLICK = "btn_click";
    static constexpr const char* WIN = "win";
    static constexpr const char* WIN_IMGMOVE = "win_imgmove";
    static constexpr const char* FAIL = "fail";
    static constexpr const char* TILE_ALIGN = "tile_align";
    static constexpr const char* PASSLEVELANIMATION = "pass_level";
    static constexpr const char* BOUNCE = "bounce";
    static constexpr const char* NUMBER_CHANGE = "number_change";
};
