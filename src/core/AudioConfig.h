#pragma once

#include <string>
#include <vector>

// The game's sound vocabulary on top of MusicMgr: the background tracks and the rule that picks
// the next one, one play operation per effect, and the effects loaded ahead at start.
class AudioConfig {
  public:
    static inline std::vector<std::string> BGM_LIST = {"bgm_1", "bgm_2", "bgm_3"};
    // The track chosen last in this run; -1 until the first choice.
    static inline int currentBGMIndex = -1;

    static void PlayButtonClick();
    static void PlayWinSound();
    static void PlayWinImgMoveSound();
    static void PlayFailSound();
    static void PlayTileAlignSound();
    static void PlayPASSLEVELANIMATION();
    static void PlayBounceSound();
    static void PlayNumberChangeSound();

    // Loads the effects of play (all but "bounce" and "number_change") into the cache.
    static void PreloadAllCommonSounds();
    // Plays a random track other than the one chosen last, and the same again when it ends.
    static void PlayRandomBGM();
    static void OnBGMComplete();
};
