/*
 * Satisfies the renderer interface without a drawing backend, turning draw calls into counter
 * increments. Frame calls still reset the clips and take the retired texture ids, so that
 * bookkeeping is kept up as frames pass.
 */
#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

// Draws nothing and keeps no pixels; counts what it was asked to draw.
class NullRenderer final : public IRenderer {
  public:
    explicit NullRenderer(Vector2 screen = {1080, 1920}) : screen_(screen) {}

    Vector2 OutputSize() const override { return screen_; }
    void BeginFrame(Color) override {
        ResetClips();
        ++frames;
    }
    void EndFrame() override {
        ResetClips();
        TakeRetiredTextureIds();  // nothing was uploaded
    }
    void FillRect(const Rect&, Color) override { ++drawCalls; }
    void DrawTexture(const Texture&, const Rect&, const Rect&, Color) override { ++drawCalls; }
    void DrawText(std::string_view, const TextStyle&, Vector2, Color) override { ++drawCalls; }
    // False because there are no pixels to give; the buffer is left as it was.
    bool Capture(PixelBuffer&) override { return false; }
    RenderCacheStats cacheStats() const override { return {}; }

    int frames = 0;
    // A running total: BeginFrame does not reset it.
    int drawCalls = 0;

  protected:
    void ApplyClip(const Rect*) override {}

  private:
    Vector2 screen_;
};

}  // namespace engine
