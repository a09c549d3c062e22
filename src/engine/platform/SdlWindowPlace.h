#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/WindowPlacement.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

// The game window's place on the desktop: it opens inside the usable area of its display at the
// largest portrait size that fits (or where it was last time, while that still fits a display),
// toggles desktop fullscreen, and writes where it is into its state file when the game closes.
class SdlWindowPlace {
  public:
    // Opens the window, shown, at its place reckoned with a usual title bar; nothing with the
    // reason in `error`. Nothing waits for the window manager: Settle puts the window where the
    // real frame lets it be. An empty `stateFile` neither reads nor writes a place.
    static std::optional<SdlWindowPlace> Open(const std::string& title, int flags,
                                              const std::filesystem::path& stateFile, std::string& error);

    SDL_Window* window() const { return window_; }
    // The desktop's scale (2 on a 2x display): the window's least size follows it.
    float scale() const { return scale_; }
    // F11 and Alt+Enter switch desktop fullscreen; true when the event was one of them.
    bool HandleKey(const SDL_Event& event);
    void ToggleFullscreen();
    // Keeps the windowed place up to date as the player moves and resizes the window.
    void Track(const SDL_Event& event);
    // Once a frame, the first half second after the window is shown (and after it first leaves
    // fullscreen): once the window manager says how large its frame is, asks for the place
    // reckoned with it, and again until the window stands there. Never waits.
    void Settle();
    // Milliseconds until Settle has something to look at; nothing once the place is settled.
    std::optional<int> MsUntilSettle() const;
    // Writes the windowed place and the fullscreen flag into the state file (the window closes).
    void Save() const;

  private:
    SdlWindowPlace(SDL_Window* window, std::filesystem::path stateFile, float scale,
                   std::optional<WindowState> saved);
    // The client area for the window manager's frame: the saved place while it fits, else the
    // largest portrait one on the window's display.
    PixelRect PlaceFor(const WindowFrame& frame) const;
    void ReadPlace();

    SDL_Window* window_;
    std::filesystem::path stateFile_;
    float scale_ = 1;
    std::optional<WindowState> saved_;
    PlaceSettling settling_;
    int x_ = 0, y_ = 0, w_ = 0, h_ = 0;  // the last windowed client area
};

}  // namespace engine
