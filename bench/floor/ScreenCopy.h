#pragma once

// The floor of a headless frame: one full-screen 1080x1920 copy with blending on, as a bare SDL
// program makes it (SDL's software renderer drawing into an RGBA surface in memory, a picture
// opaque but for one pixel, so that it is blended), apart from the game's renderer, whose own
// blending is what the frames measured against it use.
#include <memory>

namespace benchfloor {

class ScreenCopy {
  public:
    ScreenCopy();  // the surface, the renderer and the picture, uploaded
    ~ScreenCopy();
    ScreenCopy(const ScreenCopy&) = delete;
    ScreenCopy& operator=(const ScreenCopy&) = delete;

    bool ok() const;
    // One copy of the picture over the whole surface, drawn by the time it returns.
    void Copy();

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace benchfloor
