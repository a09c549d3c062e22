/*
 * Works out where the window's client area goes, repeats that request until the window is there or
 * time runs out, and turns the window's state into JSON and back. Client rectangles leave out the
 * frame, which is added only to test whether a window fits a display. PlaceSettling runs on the
 * caller's clock and moves nothing itself: Step returns a rectangle to apply, and the client
 * passed to a later Step shows whether it held.
 */
#include "engine/platform/WindowPlacement.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/data/JsonText.h"

namespace engine {

namespace {
PixelRect WithFrame(const PixelRect& client, const WindowFrame& frame) {
    return {client.x - frame.left, client.y - frame.top, client.w + frame.left + frame.right,
            client.h + frame.top + frame.bottom};
}
}  // namespace

PixelRect PortraitPlacement(const PixelRect& usable, const WindowFrame& frame, PixelRect minimum) {
    const int roomW = usable.w - frame.left - frame.right;
    const int roomH = usable.h - frame.top - frame.bottom;
    // 9:16 by whole steps of 9 x 16 pixels would be too coarse; round the width from the height.
    int h = roomH;
    // A room of 1920 x 1000 gives 562.5, rounded to 563; if the room is only 450 wide, the width
    // decides and the height becomes 800.
    int w = static_cast<int>(std::lround(h * 9.0 / 16.0));
    if (w > roomW) {
        w = roomW;
        h = static_cast<int>(std::lround(w * 16.0 / 9.0));
    }
    // The minimum wins over both the 9:16 shape and the room, so the centring offsets below can
    // turn negative.
    w = std::max(w, minimum.w);
    h = std::max(h, minimum.h);
    PixelRect client;
    client.w = w;
    client.h = h;
    client.x = usable.x + frame.left + (roomW - w) / 2;
    client.y = usable.y + frame.top + (roomH - h) / 2;
    // Too small a display for the minimum: the title bar stays reachable at the top left.
    client.x = std::max(client.x, usable.x + frame.left);
    client.y = std::max(client.y, usable.y + frame.top);
    return client;
}

// The window must fit, frame included, inside one area; spanning two displays fails, as does an
// empty list.
bool FitsADisplay(const PixelRect& client, const WindowFrame& frame, const std::vector<PixelRect>& usable) {
    if (client.w <= 0 || client.h <= 0) return false;
    const PixelRect outer = WithFrame(client, frame);
    return std::any_of(usable.begin(), usable.end(),
                       [&](const PixelRect& area) { return area.Contains(outer); });
}

PlaceSettling::PlaceSettling(uint64_t shownAtMs) : until_(shownAtMs + kSettleMs), next_(shownAtMs) {}

std::optional<PixelRect> PlaceSettling::Step(uint64_t nowMs, std::optional<WindowFrame> frame,
                                             const PixelRect& client, const Place& place) {
    if (done_) return std::nullopt;
    // The first Step after Suspend starts a full new settling period and looks at once.
    if (suspended_) {
        suspended_ = false;
        until_ = nowMs + kSettleMs;
        next_ = nowMs;
    }
    if (nowMs < next_) return std::nullopt;
    // Past the deadline settling ends for good, even if the client never matched.
    if (nowMs >= until_) {
        done_ = true;
        return std::nullopt;
    }
    if (!frame) {
        next_ = nowMs + kLookMs;
        return std::nullopt;
    }
    const PixelRect at = place(*frame);
    if (client == at) {
        done_ = true;
        return std::nullopt;
    }
    // The wait leaves time for the move to show in client before the next comparison.
    next_ = nowMs + kRecheckMs;
    return at;
}

void PlaceSettling::Suspend() {
    if (!done_) suspended_ = true;
}

std::optional<uint64_t> PlaceSettling::nextStepMs() const {
    if (done_ || suspended_) return std::nullopt;
    return next_;
}

std::string WindowStateText(const WindowState& state) {
    nlohmann::ordered_json json{{"x", state.client.x},
                                {"y", state.client.y},
                                {"width", state.client.w},
                                {"height", state.client.h},
                                {"fullscreen", state.fullscreen}};
    return json.dump(4);
}

std::optional<WindowState> ParseWindowState(std::string_view text) {
    try {
        const auto json = ReadJson(text);
        if (!json.is_object()) return std::nullopt;
        constexpr int kFar = 1 << 20;  // no desktop is a million pixels across
        auto number = [&](const char* key) -> std::optional<int> {
            auto it = json.find(key);
            if (it == json.end() || !it->is_number_integer()) return std::nullopt;
            // Read as long long so that the range check comes before narrowing to int.
            const auto value = it->get<long long>();
            if (value < -kFar || value > kFar) return std::nullopt;
            return static_cast<int>(value);
        };
        const auto x = number("x"), y = number("y"), w = number("width"), h = number("height");
        if (!x || !y || !w || !h || *w <= 0 || *h <= 0) return std::nullopt;
        WindowState state;
        state.client = {*x, *y, *w, *h};
        auto full = json.find("fullscreen");
        state.fullscreen = full != json.end() && full->is_boolean() && full->get<bool>();
        return state;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// 96 DPI is scale 1, in steps of a quarter: 110 DPI is 4.58 quarters, rounded to 5, so 1.25; 72
// DPI is raised to 1.
float ScaleFromDpi(double dpi) {
    if (!std::isfinite(dpi) || dpi <= 0) return 1;
    const double quarters = std::round(dpi / 96.0 * 4.0) / 4.0;
    return static_cast<float>(std::clamp(quarters, 1.0, 4.0));
}

}  // namespace engine
