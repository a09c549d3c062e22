#pragma once

#include <functional>
#include <string>
#include <string_view>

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
    // Opens a link in the browser; false when the system refused. Only https links are handed
    // on; others are refused with a warning. Without a window the link is only remembered
    // (LastOpenedURL).
    static bool OpenURL(const char* url);
    // The same; `why` says why the link did not open (for the log and the player).
    static bool OpenURL(const char* url, std::string& why);
    // Tests only: links are handed to `opener` instead (null: the usual way again).
    static void SetURLOpenerForTests(std::function<bool(const std::string& url, std::string& why)> opener);
    static bool IsOpenableURL(std::string_view url);
    static std::string LastOpenedURL();
    static bool SetClipboardText(const char* text);
    static std::string GetClipboardText();
    static void Quit();
};

}  // namespace engine
