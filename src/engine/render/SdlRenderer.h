#pragma once

#include <SDL.h>

#include <cstdint>
#include <future>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Occlusion.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShelfPacker.h"

namespace engine {

class SideThread;

// What the window and the offscreen backends share: drawing through an SDL_Renderer into a
// viewport, with the pictures at their drawn size and the rendered text runs kept on shared
// page textures. Engine-internal.
class SdlRenderer : public IRenderer {
  public:
    // Kept pictures and text runs are packed on shared pages of pageSize×pageSize pixels.
    SdlRenderer(SDL_Renderer* renderer, int pageSize);
    ~SdlRenderer() override;

    Vector2 OutputSize() const override;
    void BeginFrame(Color clear) override;
    void EndFrame() override;
    void FillRect(const Rect& world, Color color) override;
    void DrawTexture(const Texture& texture, const Rect& source, const Rect& world, Color tint) override;
    void DrawText(std::string_view utf8, const TextStyle& style, Vector2 worldTopLeft, Color color) override;
    void PrepareText(std::string_view utf8, const TextStyle& style, Color color) override;
    // The copies not kept yet are made on a few threads at once, then put on their pages in turn.
    void Prepare(const std::vector<PlannedCopy>& copies) override;
    bool Capture(PixelBuffer& out) override;
    RenderCacheStats cacheStats() const override;
    void SkipUnchangedFrames(bool on) override;
    bool FrameDrawn() const override { return frameDrawn_; }
    void ForgetShownFrame() override { shownOps_.clear(); }
    void SetLetterboxColor(Color color) override { letterbox_ = color; }

  protected:
    // One drawing step of the frame, in output pixels relative to the viewport.
    struct Op {
        enum class Kind : uint8_t { Copy, Fill, Clear, Clip, Viewport };
        Kind kind = Kind::Copy;
        bool none = false;  // Clip, Viewport: back to none
        SDL_Texture* texture = nullptr;
        SDL_Rect rect{0, 0, 0, 0};  // Copy: the source; Clip, Viewport: the rectangle
        SDL_FRect area{0, 0, 0, 0};
        SDL_Color color{255, 255, 255, 255};
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        bool operator==(const Op& other) const;
    };
    // A backend that can draw a Copy or Fill step better itself does so and returns true; `shown`
    // is where the step may draw (the viewport and the clip, in output pixels). What SDL was
    // handed before is drawn by then.
    virtual bool DrawItself(const Op& op, const SDL_Rect& shown) {
        (void)op;
        (void)shown;
        return false;
    }
    // How the pages are made: a backend that reads them itself asks for streaming access.
    virtual SDL_TextureAccess PageAccess() const { return SDL_TEXTUREACCESS_STATIC; }
    // Whether a spare page may be made on a thread of its own while this one draws: SDL's software
    // renderer makes a texture as plain memory that no drawing step touches (a GPU's may not be).
    virtual bool MakesPagesAside() const { return false; }
    void ApplyClip(const Rect* world) override;
    // The drawable area in output pixels; asked at the start of each frame.
    virtual SDL_Rect Viewport() const = 0;
    SDL_Renderer* sdl() const { return renderer_; }
    // Destroys every page texture; a backend that destroys the SDL renderer calls it first.
    void DropAll();
    // Draws through another SDL renderer from now on, keeping nothing made with the old one
    // (which the backend destroys after).
    void Rebind(SDL_Renderer* renderer) {
        DropAll();
        shownOps_.clear();
        handedClip_.reset();
        handedViewport_.reset();
        renderer_ = renderer;
    }
    // Hands what the frame has drawn so far to SDL; a frame handed out in parts is drawn whole.
    void Submit();
    // Everything drawn blended and textured (solid fills as the white pixel stretched and tinted),
    // from pages kept with premultiplied alpha: on a GPU that keeps the frame to one drawing state
    // (a software OpenGL compiles each state it meets, which is most of a window's first frame)
    // and to its cheapest blend. In memory, plain fills and plain copies of opaque pictures are
    // cheaper, and SDL's own blending of straight alpha is what the screenshots are made with.
    // Asked before anything is kept.
    void UseOneDrawingState(bool on);
    // The frame's clear, held back while only opaque fills of the whole screen have come since:
    // each replaces its colour instead of being drawn over it. Anything else drawn, a clip, a
    // capture or the frame's end puts it down first.
    void FlushBackground();

  private:
    // Where a kept picture or text run lives: a region of one page texture.
    struct Slot {
        int page = -1;
        SDL_Rect rect{0, 0, 0, 0};
    };
    // Kept pictures and text runs share a few large textures, so that a frame draws mostly from
    // one texture: a software OpenGL pays for every change of texture between draws.
    struct Page {
        SDL_Texture* texture = nullptr;
        ShelfPacker packer{0, 0, 0};
        size_t bytes = 0;
        bool own = false;  // one picture larger than a page, in a texture of its own size
        // The screen's size, shared by pictures larger than a page (a panel's body and edges):
        // made from a spare of a quiet frame, so that the frame opening a panel clears no pixels.
        bool screenSized = false;
        size_t live = 0;  // entries on it still kept
        uint64_t lastUse = 0;
    };
    // What is kept of a picture or a run is what shows of it: the box around its pixels that are
    // not fully transparent, at an offset from its corner (a slot on no page when nothing shows).
    struct TextEntry {
        Slot slot;
        SDL_Point offset{0, 0};
        size_t bytes = 0;
        std::list<std::string>::iterator lru;
        uint64_t lastUse = 0;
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
        Slot slot;
        SDL_Point offset{0, 0};
        size_t bytes = 0;
        std::list<DrawnKey>::iterator lru;
        bool opaque = false;  // every pixel fully opaque: drawn at full alpha, it is a plain copy
        uint64_t lastUse = 0;
        SDL_Rect core{0, 0, 0, 0};  // else, in the slot, its opaque middle when that is large
        uint32_t frames = 1;        // how many frames have drawn it
    };

    const DrawnEntry* Drawn(const Texture& texture, const DrawnKey& key);
    // A kept picture in the making: its pixels at the drawn size and tint, and what shows of them.
    struct Made;
    // Memory a copy is made in on its way to a page, kept from one made copy to the next: a tween
    // makes copies at a new size every frame, and fresh memory would be cleared and faulted in
    // for each. Never cleared itself: every byte of a copy is written.
    struct CopyBuffer {
        std::unique_ptr<uint8_t[]> bytes;
        size_t size = 0;
        uint8_t* Take(size_t n);
    };
    // Makes those pixels, and finds their opaque middle when `findCore`; reads only the texture,
    // so it runs on any thread.
    static void MakeCopy(const Texture& texture, const DrawnKey& key, Made& made, bool findCore,
                         CopyBuffer* reuse = nullptr);
    // Puts made pixels on a page and keeps them under the key.
    const DrawnEntry* Keep(const Texture& texture, const DrawnKey& key, Made& made);
    // The texture region and the output rectangle of a DrawTexture under `clip` (none: the
    // viewport); false when nothing of it would show.
    bool Placement(const Rect& source, const Rect& world, const Rect* clip, SDL_Rect& src,
                   SDL_Rect& dst) const;
    // Marks a kept picture drawn by this frame.
    void MarkDrawn(DrawnEntry& entry);
    void DropDrawn(std::list<DrawnKey>::iterator which);
    // Whether the current frame has drawn it.
    bool DrawnThisFrame(uint64_t lastUse) const { return lastUse > frameStart_; }
    // What the frame has drawn stays while it draws: a frame that needs more than a budget would
    // otherwise drop at each new picture what it drew a moment before, and make all of it again
    // the next frame. While it draws, what the frame before drew stays too, for the frame is
    // about to draw most of it again (one new picture early in a full frame, a button lit by the
    // pointer, would otherwise push out what is drawn after it, and each of those the next).
    // Over a budget, only what neither drew goes while drawing, and at the end of the frame what
    // the frame did not draw; the pages alone have a ceiling no frame passes.
    bool Spared(uint64_t lastUse) const { return lastUse > (drawing_ ? lastFrameStart_ : frameStart_); }
    void TrimDrawn();
    // A picture large enough for a texture of its own that only one frame drew, and not this one
    // (a tween's passing size), goes at the frame's end: its texture is the next size's.
    void DropPassingSizes();
    void TrimTexts();
    void TrimPages();
    // The run rendered once in its colour (a new colour renders it again); kept while drawn.
    const TextEntry* RenderText(std::string_view utf8, const TextStyle& style, SDL_Color color);
    const TextEntry* TextFor(std::string_view utf8, const TextStyle& style, Color color);
    void DropText(std::list<std::string>::iterator which);
    // Room for a w×h region: on a page with space, else on an emptied least recently used page;
    // nothing when no texture can be made.
    // `roomy`: a picture whose size changes, whose own texture is made with room for larger sizes.
    std::optional<Slot> Place(int w, int h, bool roomy = false);
    int NewPage(int w, int h, bool own, bool roomy = false, bool screenSized = false);
    // Whether a picture larger than a page goes on a screen-sized page: large enough, and fits.
    bool OnScreenPage(int w, int h) const;
    // Whether a picture too large for a shared page is kept at another size that this frame does
    // not draw: its size changes.
    bool KeptAtAnotherSize(const DrawnKey& key) const;
    // A new page texture: a spare of that size made on an earlier quiet frame, else made now; a
    // picture's own one may be a spare a little larger, or is made so.
    struct SparePage;
    SDL_Texture* PageTexture(int w, int h, bool own, bool roomy);
    // A spare that was a picture's own texture (neither a shared page's size nor the screen's).
    bool PictureSpare(const SparePage& spare) const;
    // The one for a large picture (two pages' side square) a quiet frame makes.
    bool LargePictureSpare(const SparePage& spare) const;
    // Its side: two pages' and an eighth more, as a tween's own textures are made, so that a
    // level's board (960 pixels at 1080x1920) pulsing after the winning move still fits it.
    int LargePictureSide() const { return 2 * pageSize_ + pageSize_ / 4; }
    // On a frame that made nothing new: a spare shared page texture, for the next frame that needs
    // one (making one clears its pixels, most of a new page's cost). Made aside, up to `most`
    // of those missing at once; `sharedOnly`: of the shared pages' size alone.
    void MakeSparePage(size_t most = 1, bool sharedOnly = false);
    bool HasSpare(int w, int h) const;
    // Waits for the spares being made aside: SDL keeps its renderer's textures in a list that
    // making or destroying one changes, so nothing here does either while one is being made.
    void AwaitAside();
    // A spare's texture, waiting for it when it is being made aside; null when it could not be.
    SDL_Texture* SpareTexture(SparePage& spare);
    // Drops every entry on the page; a shared page is then empty, a picture's own page gone.
    void EvictPage(int page);
    // Hands the held steps to SDL first when one of them draws from the page about to change: a
    // page none of them uses changes without cutting the frame's drawing in two (what is drawn
    // before a cut is drawn whole, even where later steps cover it).
    void SubmitIfHeld(const Page& page);
    void Release(const Slot& slot);
    // The pixels of a slot, premultiplied on the way when the pages are. While the copies made
    // side by side are put on their pages, uploads to pages the backend lets us write are held and
    // made side by side at the end (or before any page changes), in bands of rows.
    void Upload(const Slot& slot, const uint8_t* pixels, int pitch);
    void FlushUploads();
    void CopyFrom(const Slot& slot, const SDL_FRect& dst, SDL_Color modulation, SDL_BlendMode blend);
    SDL_FRect ToOutput(const Rect& world) const;
    void UpdateViewport();

    // What the frame draws is held here and handed to SDL once the frame's new pictures are on
    // their pages: SDL flushes its queue whenever a texture already drawn from is written, and a
    // software OpenGL then draws the frame so far, once for every new picture of a first frame.
    void Queue(const Op& op) { ops_.push_back(op); }
    // Draws the held steps through SDL and lets them go, leaving out what later steps cover.
    void Hand();
    // Which parts of each held step will show (shownOf_, parts_).
    void FindShownParts(int outW, int outH);
    // One copy or fill, `shown` where it may draw (the viewport and the clip).
    void Draw(const Op& op, const SDL_Rect& shown);
    static bool Cuttable(const Op& op, const PixelRect& placed);
    static SDL_Rect ShownArea(const SDL_Rect& viewport, const std::optional<SDL_Rect>& clip);
    void QueueClip(const SDL_Rect* rect);
    void QueueViewport(const SDL_Rect* rect);
    void QueueFill(const SDL_FRect& area, SDL_Color color, SDL_BlendMode blend);

    SDL_Renderer* renderer_;
    int pageSize_;
    SDL_Rect viewport_{0, 0, 0, 0};
    bool clipEmpty_ = false;
    bool clipOn_ = false;
    SDL_Rect clip_{0, 0, 0, 0};  // in output pixels, while clipOn_
    bool oneDrawingState_ = false;
    SDL_BlendMode premultiplied_ = SDL_BLENDMODE_INVALID;  // the pages' blend, when premultiplied
    std::vector<uint8_t> scratch_;
    struct HeldUpload {
        int page = -1;
        SDL_Rect rect{0, 0, 0, 0};
        const uint8_t* pixels = nullptr;  // kept by the caller until FlushUploads
        int pitch = 0;
    };
    bool holdUploads_ = false;
    std::vector<HeldUpload> heldUploads_;
    // Pictures scaled or tinted on their way to a page: the first for those made as they are drawn,
    // one each for those made side by side; kept while frames make copies.
    std::vector<CopyBuffer> copyBuffers_;
    bool madeThisFrame_ = false;
    bool backgroundPending_ = false;
    Color background_;
    Color letterbox_ = Color::Black();
    std::vector<Page> pages_;
    struct SparePage {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        // Being made aside: counted as there from the frame that asked for it, so that what a
        // frame does with the spares never depends on when they are done.
        std::shared_future<SDL_Texture*> making;
    };
    std::vector<SparePage> spares_;
    std::unique_ptr<SideThread> side_;
    size_t madeAtFrameStart_ = 0;
    bool pageMadeThisFrame_ = false;
    size_t sharedSparesTaken_ = 0;  // this frame
    std::vector<Op> ops_;
    // SDL's clip and viewport as the steps handed to it last left them (none: the whole output):
    // the steps held after a frame is handed out in parts are drawn under them.
    std::optional<SDL_Rect> handedClip_;
    std::optional<SDL_Rect> handedViewport_;
    // Of each held copy or fill: the pixels it would draw, and which of parts_ show of them.
    struct ShownParts {
        PixelRect drawn;
        size_t first = 0;
        size_t count = 0;
        bool whole = true;  // all of it shows: drawn as it is
    };
    std::vector<PixelRect> placed_;
    std::vector<ShownParts> shownOf_;
    std::vector<PixelRect> parts_;
    Occlusion occlusion_;
    // While skipping unchanged frames, the steps of the frame on screen when they were all of it
    // (none handed to SDL before its end), else none; and whether a page has been written since.
    bool skipUnchanged_ = false;
    std::vector<Op> shownOps_;
    bool handedEarly_ = false;
    bool pagesWritten_ = false;
    bool frameDrawn_ = true;
    size_t pageBytes_ = 0;
    uint64_t useClock_ = 0;
    uint64_t frameStart_ = 0;      // the clock when the frame began
    uint64_t lastFrameStart_ = 0;  // and when the frame before it began
    bool drawing_ = false;         // between BeginFrame and the end of EndFrame's drawing
    uint64_t handedAt_ = 0;        // the clock when the held steps were last handed to SDL
    std::unordered_map<DrawnKey, DrawnEntry, DrawnKeyHash> drawn_;
    std::list<DrawnKey> drawnLru_;
    size_t drawnBytes_ = 0;
    size_t drawnMade_ = 0;
    size_t pagesMade_ = 0;
    std::unordered_map<std::string, TextEntry> texts_;
    std::list<std::string> textLru_;
    size_t textBytes_ = 0;
};

}  // namespace engine
