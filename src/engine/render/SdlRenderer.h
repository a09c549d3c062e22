#pragma once

#include <SDL.h>

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "engine/render/Renderer.h"

namespace engine {

// What the window and the offscreen backends share: drawing through an SDL_Renderer into a
// viewport, with the texture uploads and the rendered text runs cached. Engine-internal.
class SdlRenderer : public IRenderer {
  public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;

    Vector2 OutputSize() const override;
    void BeginFrame(Color clear) override;
    void EndFrame() override;
    void FillRect(const Rect& world, Color color) override;
    void DrawTexture(const Texture& texture, const Rect& source, const Rect& world, Color tint) override;
    void DrawText(std::string_view utf8, const TextStyle& style, Vector2 worldTopLeft, Color color) override;
    bool Capture(PixelBuffer& out) override;
    RenderCacheStats cacheStats() const override;

  protected:
    void ApplyClip(const Rect* world) override;
    // The drawable area in output pixels; asked at the start of each frame.
    virtual SDL_Rect Viewport() const = 0;
    SDL_Renderer* sdl() const { return renderer_; }
    // Destroys every cached upload; a backend that destroys the SDL renderer calls it first.
    void DropAll();
    // Everything drawn blended and textured (solid fills as the white pixel stretched and tinted):
    // on a GPU that keeps the frame to one drawing state (a software OpenGL compiles each state it
    // meets, which is most of a window's first frame); in memory, plain fills and plain copies of
    // opaque pictures are cheaper.
    void UseOneDrawingState(bool on) { oneDrawingState_ = on; }

  private:
    struct TextureEntry {
        SDL_Texture* texture = nullptr;
        std::list<uint64_t>::iterator lru;
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        size_t bytes = 0;
        std::list<std::string>::iterator lru;
    };
    // A region of a texture as it is drawn: scaled to its size on screen and tinted, so that
    // drawing it each frame is a plain copy.
    struct DrawnKey {
        uint64_t texture = 0;
        int sx = 0, sy = 0, sw = 0, sh = 0;
        int dw = 0, dh = 0;
        uint32_t rgb = 0;
        bool operator==(const DrawnKey&) const = default;
    };
    struct DrawnKeyHash {
        size_t operator()(const DrawnKey& k) const;
    };
    struct DrawnEntry {
        SDL_Texture* texture = nullptr;
        size_t bytes = 0;
        std::list<DrawnKey>::iterator lru;
        bool opaque = false;  // every pixel fully opaque: drawn at full alpha, it is a plain copy
    };

    SDL_Texture* Upload(const Texture& texture);
    const DrawnEntry* Drawn(const Texture& texture, const DrawnKey& key);
    void DropDrawn(std::list<DrawnKey>::iterator last);
    // The run rendered once in its colour (a new colour renders it again); kept while drawn.
    const TextEntry* RenderText(std::string_view utf8, const TextStyle& style, SDL_Color color);
    void EvictText();
    void DropTexture(uint64_t id);
    SDL_FRect ToOutput(const Rect& world) const;
    void UpdateViewport();

    SDL_Renderer* renderer_;
    SDL_Rect viewport_{0, 0, 0, 0};
    bool clipEmpty_ = false;
    bool oneDrawingState_ = false;
    std::unordered_map<uint64_t, TextureEntry> textures_;
    std::list<uint64_t> textureLru_;
    std::unordered_map<DrawnKey, DrawnEntry, DrawnKeyHash> drawn_;
    std::list<DrawnKey> drawnLru_;
    size_t drawnBytes_ = 0;
    std::unordered_map<std::string, TextEntry> texts_;
    std::list<std::string> textLru_;
    size_t textBytes_ = 0;
};

}  // namespace engine
