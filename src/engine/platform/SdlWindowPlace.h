#pragma once

#include <filesystem>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {

// The game window's place on the desktop: it opens inside the usable area of its display at the
// largest portrait size that fits (or where it was last time, while that still fits a display),
// toggles desktop fullscreen, and writes where it is into its state file when the game closes.
class SdlWindowPlace {
  public:
    // Opens the window, shown, at its place; null with the reason in `error`. An empty
    // `stateFile` neither reads nor writes a place.
    static SDL_Window* Open(const std::string& title, int flags, const std::filesystem::path& stateFile,
                            std::string& error);

    SdlWindowPlace(SDL_Window* window, std::filesystem::path stateFile);

    // The desktop's scale (2 on a 2x display): the window's least size follows it.
    float scale() const { return scale_; }
    // F11 and Alt+Enter switch desktop fullscreen; true when the event was one of them.
    bool HandleKey(const SDL_Event& event);
    void ToggleFullscreen();
    // Keeps the windowed place up to date as the player moves and resizes the window.
    void Track(const SDL_Event& event);
    // Writes the windowed place and the fullscreen flag into the state file (the window closes).
    void Save() const;

  private:
    void ReadPlace();

    SDL_Window* window_;
    std::filesystem::path stateFile_;
    float scale_ = 1;
    int x_ = 0, y_ = 0, w_ = 0, h_ = 0;  // the last windowed client area
};

}  // namespace engine
