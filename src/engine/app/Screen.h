#pragma once

namespace engine {

// The size of the screen the game draws on, in pixels.
class Screen {
  public:
    static int width();
    static int height();
};

// Phone services. On a desktop, vibration is a no-op that the log mentions.
class Device {
  public:
    static void Vibrate();
};

class System {
  public:
    // Opens a link in the browser; false when the system refused.
    static bool OpenURL(const char* url);
    static bool SetClipboardText(const char* text);
    static void Quit();
};

}  // namespace engine
