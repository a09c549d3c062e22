#pragma once

#include <cstdint>
#include <functional>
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

// Where a shown window should be once the window manager has said how large its frame is. The
// window opens at the place reckoned with a usual title bar and shows its first frame there; the
// frame-corrected place is asked for from later frames, without waiting on any of them, until
// the window stands there or the settling time is over (a bare X server never reports a frame).
class PlaceSettling {
  public:
    static constexpr uint64_t kSettleMs = 500;  // from the window being shown
    static constexpr uint64_t kRecheckMs = 20;  // after a request, for the window manager to act
    static constexpr uint64_t kLookMs = 10;     // while the window manager has not said its frame
    using Place = std::function<PixelRect(const WindowFrame&)>;
    // `shownAtMs`: when the window was shown.
    explicit PlaceSettling(uint64_t shownAtMs);

    // One look at the window: the frame the window manager reports (nothing while it has not),
    // where the client area is, and `place`, which reckons the client area for a frame. The
    // client area to ask for when the window is not at its place yet.
    std::optional<PixelRect> Step(uint64_t nowMs, std::optional<WindowFrame> frame, const PixelRect& client,
                                  const Place& place);
    // Settling stands still while the window is fullscreen: its windowed place is settled once it
    // is windowed again, in the same time from then.
    void Suspend();
    bool done() const { return done_; }
    // When the next Step has something to look at; nothing once done or while suspended.
    std::optional<uint64_t> nextStepMs() const;

  private:
    uint64_t until_;
    uint64_t next_ = 0;
    bool suspended_ = false;
    bool done_ = false;
};

// The window-state file's text, and back; nothing for a text that is not one (or not sane).
std::string WindowStateText(const WindowState& state);
std::optional<WindowState> ParseWindowState(std::string_view text);

// The display scale a desktop asks for through its Xft.dpi resource (96 is 1x), in quarter
// steps from 1 to 4; 1 for anything unusable.
float ScaleFromDpi(double dpi);

}  // namespace engine
