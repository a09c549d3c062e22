#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/PixelRect.h"

namespace engine {

// The window manager's decoration around the window's client area.
struct WindowFrame {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// Where the window was when the game last closed: its client area and whether it was fullscreen.
struct WindowState {
    PixelRect client;
    bool fullscreen = false;
    bool operator==(const WindowState&) const = default;
};

// The largest 9:16 portrait client area that fits, with its frame, inside `usable`, centred there;
// never smaller than `minimum` (w x h), even when that cannot fit.
PixelRect PortraitPlacement(const PixelRect& usable, const WindowFrame& frame, PixelRect minimum);

// Whether the client area, with its frame, lies wholly inside one of the usable areas: a saved
// place is only taken back while a display still shows it.
bool FitsADisplay(const PixelRect& client, const WindowFrame& frame, const std::vector<PixelRect>& usable);

// The window-state file's text, and back; nothing for a text that is not one (or not sane).
std::string WindowStateText(const WindowState& state);
std::optional<WindowState> ParseWindowState(std::string_view text);

// The display scale a desktop asks for through its Xft.dpi resource (96 is 1x), in quarter
// steps from 1 to 4; 1 for anything unusable.
float ScaleFromDpi(double dpi);

}  // namespace engine
