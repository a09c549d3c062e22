#include "engine/render/SdlRenderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <unordered_set>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/log/Log.h"
#include "engine/render/FontsSdl.h"
#include "engine/render/MemoryBlend.h"
#include "engine/render/SideThread.h"
#include "engine/render/Texture.h"
#include "engine/render/WorkerPool.h"

namespace engine {
namespace {

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The one-pixel gap between neighbours on a page keeps them from ever being sampled together.
constexpr int kPageGap = 1;
constexpr size_t kPageBudget = RenderCacheLimits::drawnBytes + RenderCacheLimits::textBytes;

size_t Bytes(int w, int h) {
    return static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
}

// Whether the four pixels from `p` are all fully opaque: their alpha bytes read together.
bool FourOpaque(const uint8_t* p) {
#if defined(__SSE2__)
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    constexpr int kAlphaBytes = 0x8888;  // bytes 3, 7, 11 and 15
    return (_mm_movemask_epi8(_mm_cmpeq_epi8(pixels, _mm_set1_epi8(-1))) & kAlphaBytes) == kAlphaBytes;
#else
    uint32_t v[4];
    std::memcpy(v, p, sizeof v);
    const uint32_t all = v[0] & v[1] & v[2] & v[3];
    uint8_t alpha = 0;
    std::memcpy(&alpha, reinterpret_cast<const uint8_t*>(&all) + 3, 1);  // byte 3 of each: A
    return alpha == 255;
#endif
}

// Whether every pixel of a row from column `from` to column `to` is fully opaque, read sixteen
// at a time where the machine can.
bool RangeOpaque(const uint8_t* row, int from, int to) {
    int x = from;
#if defined(__SSE2__)
    const __m128i all = _mm_set1_epi8(-1);
    for (; x + 16 <= to + 1; x += 16) {
        const auto* p = reinterpret_cast<const __m128i*>(row + static_cast<size_t>(x) * 4);
        const __m128i both = _mm_and_si128(_mm_and_si128(_mm_loadu_si128(p), _mm_loadu_si128(p + 1)),
                                           _mm_and_si128(_mm_loadu_si128(p + 2), _mm_loadu_si128(p + 3)));
        constexpr int kAlphaBytes = 0x8888;
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(both, all)) & kAlphaBytes) != kAlphaBytes) return false;
    }
#endif
    for (; x + 4 <= to + 1; x += 4)
        if (!FourOpaque(row + static_cast<size_t>(x) * 4)) return false;
    for (; x <= to; ++x)
        if (row[static_cast<size_t>(x) * 4 + 3] != 255) return false;
    return true;
}

bool RowOpaque(const uint8_t* row, int w) {
    return RangeOpaque(row, 0, w - 1);
}

// The box around the pixels that are not fully transparent (blending those changes nothing, so
// they are neither kept nor drawn), and whether every pixel is fully opaque. Empty when nothing
// shows.
struct Shown {
    SDL_Rect box{0, 0, 0, 0};
    bool opaque = true;
};
Shown ShownPart(const uint8_t* pixels, int pitch, int w, int h) {
    Shown shown;
    int left = w, top = h, right = -1, bottom = -1;
    // Each row is read only as far as its transparent margins (and, while every pixel so far is
    // opaque, once whole): pictures drawn at a new size every frame of a tween come through here.
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        auto alpha = [row](int x) { return row[static_cast<size_t>(x) * 4 + 3]; };
        if (shown.opaque) shown.opaque = RowOpaque(row, w);
        int first = 0;
        while (first < w && alpha(first) == 0) ++first;
        if (first == w) continue;
        int last = w - 1;
        while (alpha(last) == 0) --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right >= 0) shown.box = {left, top, right - left + 1, bottom - top + 1};
    return shown;
}

// The opaque run of a row around column cx within [left, right], or none when cx is not opaque.
// Read four pixels at a time: tweened pictures come through here at a new size every frame.
bool OpaqueRun(const uint8_t* row, int cx, int left, int right, int& from, int& to) {
    auto opaque = [row](int x) { return row[static_cast<size_t>(x) * 4 + 3] == 255; };
    if (!opaque(cx)) return false;
    if (RangeOpaque(row, left, right)) {  // the usual row of a panel's middle: opaque edge to edge
        from = left;
        to = right;
        return true;
    }
    from = cx;
    to = cx;
    while (from - 4 >= left && FourOpaque(row + static_cast<size_t>(from - 4) * 4)) from -= 4;
    while (from > left && opaque(from - 1)) --from;
    while (to + 4 <= right && FourOpaque(row + static_cast<size_t>(to + 1) * 4)) to += 4;
    while (to < right && opaque(to + 1)) ++to;
    return true;
}

// A large rectangle of fully opaque pixels around the middle of a picture that is not opaque
// all over (a panel or a tile with rounded corners): copied unblended it is the same, cheaper,
// and hides what lies under it. Grown a row at a time from the middle row toward the wider
// neighbour, each row's opaque run taken around the middle column; the largest one met is kept.
// Empty when the middle is not opaque.
SDL_Rect OpaqueCore(const uint8_t* pixels, int pitch, int w, int h) {
    const int cx = w / 2, cy = h / 2;
    auto row = [&](int y) { return pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch); };
    SDL_Rect best{0, 0, 0, 0};
    int left = 0, right = 0;
    if (w <= 0 || h <= 0 || !OpaqueRun(row(cy), cx, 0, w - 1, left, right)) return best;
    int top = cy, bottom = cy;
    best = {left, cy, right - left + 1, 1};
    // The run of the row above and below, each read once: bounds that narrow later only clip it.
    struct Side {
        int y = -1;
        bool opaque = false;
        int from = 0, to = -1;
    } up, down;
    auto look = [&](Side& side, int y) {
        if (side.y != y) {
            side.y = y;
            side.opaque = OpaqueRun(row(y), cx, left, right, side.from, side.to);
        }
        return side.opaque;
    };
    for (;;) {
        const bool hasUp = top > 0 && look(up, top - 1);
        const bool hasDown = bottom < h - 1 && look(down, bottom + 1);
        if (!hasUp && !hasDown) break;
        const int upL = std::max(up.from, left), upR = std::min(up.to, right);
        const int downL = std::max(down.from, left), downR = std::min(down.to, right);
        if (hasUp && (!hasDown || upR - upL >= downR - downL)) {
            --top;
            left = upL;
            right = upR;
        } else {
            ++bottom;
            left = downL;
            right = downR;
        }
        const long area = static_cast<long>(right - left + 1) * (bottom - top + 1);
        if (area > static_cast<long>(best.w) * best.h) best = {left, top, right - left + 1, bottom - top + 1};
    }
    return best;
}

#ifdef __EMSCRIPTEN__
constexpr unsigned kCopyThreads = 1;
#else
constexpr unsigned kCopyThreads = 8;
#endif

// The threads copies are made on beside the frame's own, kept from one frame to the next.
WorkerPool& CopyWorkers() {
    return WorkerPool::Frames();
}

// A large copy (a board a tween scales, at a new size every frame) is scaled in bands of rows on
// a few threads at once; false where our scaling does not apply, as StretchLinear.
bool StretchInBands(const uint8_t* src, int srcPitch, int sw, int sh, uint8_t* dst, int dstPitch, int dw,
                    int dh) {
    constexpr long kBandPixels = 1L << 17;  // less is made faster than a thread starts
    const int bands =
        static_cast<int>(std::clamp<long>(static_cast<long>(dw) * dh / kBandPixels, 1, kCopyThreads));
    if (bands == 1) return StretchLinear(src, srcPitch, sw, sh, dst, dstPitch, dw, dh);
    const int rows = (dh + bands - 1) / bands;
    std::atomic<bool> ok{true};
    CopyWorkers().Run(static_cast<size_t>(bands), [&](size_t band) {
        if (!StretchLinear(src, srcPitch, sw, sh, dst, dstPitch, dw, dh, static_cast<int>(band) * rows, rows))
            ok = false;
    });
    return ok;
}

const uint8_t* PixelAt(const uint8_t* pixels, int pitch, int x, int y) {
    return pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x) * 4;
}

std::string TextKey(std::string_view utf8, const TextStyle& style, SDL_Color color) {
    std::string key =
        std::to_string(style.pixelSize) + "#" + std::to_string(color.r << 16 | color.g << 8 | color.b);
    key += style.bold ? "b|" : "n|";
    key += utf8;
    return key;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, int pageSize) : renderer_(renderer), pageSize_(pageSize) {}

SdlRenderer::~SdlRenderer() {
    DropAll();
}

size_t SdlRenderer::DrawnKeyHash::operator()(const DrawnKey& k) const {
    size_t h = std::hash<uint64_t>()(k.texture);
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.dw, k.dh, static_cast<int>(k.rgb)})
        h = h * 1000003u ^ std::hash<int>()(v);
    return h;
}

void SdlRenderer::DropAll() {
    AwaitAside();
    heldUploads_.clear();
    ops_.clear();
    for (Page& page : pages_)
        if (page.texture) SDL_DestroyTexture(page.texture);
    pages_.clear();
    for (SparePage& spare : spares_)
        if (SDL_Texture* t = SpareTexture(spare)) SDL_DestroyTexture(t);
    spares_.clear();
    pageBytes_ = 0;
    drawn_.clear();
    drawnLru_.clear();
    drawnBytes_ = 0;
    texts_.clear();
    textLru_.clear();
    textBytes_ = 0;
}

Vector2 SdlRenderer::OutputSize() const {
    const SDL_Rect v = Viewport();
    return {static_cast<float>(v.w), static_cast<float>(v.h)};
}

void SdlRenderer::UpdateViewport() {
    viewport_ = Viewport();
    QueueViewport(&viewport_);
}

void SdlRenderer::QueueViewport(const SDL_Rect* rect) {
    Op op{.kind = Op::Kind::Viewport, .none = rect == nullptr};
    if (rect) op.rect = *rect;
    Queue(op);
}

void SdlRenderer::QueueClip(const SDL_Rect* rect) {
    Op op{.kind = Op::Kind::Clip, .none = rect == nullptr};
    if (rect) op.rect = *rect;
    Queue(op);
}

void SdlRenderer::QueueFill(const SDL_FRect& area, SDL_Color color, SDL_BlendMode blend) {
    Queue({.kind = Op::Kind::Fill, .area = area, .color = color, .blend = blend});
}

bool SdlRenderer::Op::operator==(const Op& o) const {
    return kind == o.kind && none == o.none && texture == o.texture && rect.x == o.rect.x &&
           rect.y == o.rect.y && rect.w == o.rect.w && rect.h == o.rect.h && area.x == o.area.x &&
           area.y == o.area.y && area.w == o.area.w && area.h == o.area.h && color.r == o.color.r &&
           color.g == o.color.g && color.b == o.color.b && color.a == o.color.a && blend == o.blend;
}

void SdlRenderer::SkipUnchangedFrames(bool on) {
    skipUnchanged_ = on;
    shownOps_.clear();
}

void SdlRenderer::Submit() {
    if (!ops_.empty()) handedEarly_ = true;
    Hand();
}

namespace {

// The output pixels a copy or fill covers before clipping, as SDL's software renderer places it
// (position and size each rounded toward zero; a fill at least a pixel each way).
PixelRect Placed(const SDL_FRect& area, const SDL_Rect& viewport, bool fill) {
    const int w = static_cast<int>(area.w), h = static_cast<int>(area.h);
    return {static_cast<int>(static_cast<float>(viewport.x) + area.x),
            static_cast<int>(static_cast<float>(viewport.y) + area.y), fill ? std::max(w, 1) : w,
            fill ? std::max(h, 1) : h};
}

PixelRect Within(const PixelRect& r, const SDL_Rect& shown) {
    const SDL_Rect a{r.x, r.y, r.w, r.h};
    SDL_Rect common{0, 0, 0, 0};
    if (!SDL_IntersectRect(&a, &shown, &common)) return {};
    return {common.x, common.y, common.w, common.h};
}

}  // namespace

bool SdlRenderer::Cuttable(const Op& op, const PixelRect& placed) {
    // Fills and stretched single pixels are one colour; a copy at its own size is drawn pixel by
    // pixel. A copy SDL would scale is drawn whole.
    if (op.kind == Op::Kind::Fill) return true;
    if (op.rect.w == 1 && op.rect.h == 1) return placed.w >= 1 && placed.h >= 1;
    return op.rect.w == placed.w && op.rect.h == placed.h;
}

SDL_Rect SdlRenderer::ShownArea(const SDL_Rect& viewport, const std::optional<SDL_Rect>& clip) {
    SDL_Rect shown = viewport;
    if (clip) {
        const SDL_Rect inViewport{clip->x + viewport.x, clip->y + viewport.y, clip->w, clip->h};
        if (!SDL_IntersectRect(&shown, &inViewport, &shown)) shown = {0, 0, 0, 0};
    }
    return shown;
}

void SdlRenderer::FindShownParts(int outW, int outH) {
    placed_.resize(ops_.size());
    shownOf_.resize(ops_.size());
    SDL_Rect viewport = handedViewport_.value_or(SDL_Rect{0, 0, outW, outH});
    std::optional<SDL_Rect> clip = handedClip_;
    for (size_t i = 0; i < ops_.size(); ++i) {
        const Op& op = ops_[i];
        if (op.kind == Op::Kind::Clip) clip = op.none ? std::nullopt : std::optional<SDL_Rect>(op.rect);
        if (op.kind == Op::Kind::Viewport) viewport = op.none ? SDL_Rect{0, 0, outW, outH} : op.rect;
        if (op.kind != Op::Kind::Copy && op.kind != Op::Kind::Fill) continue;
        placed_[i] = Placed(op.area, viewport, op.kind == Op::Kind::Fill);
        shownOf_[i].drawn = Within(placed_[i], ShownArea(viewport, clip));
    }
    occlusion_.Clear();
    parts_.clear();
    for (size_t i = ops_.size(); i-- > 0;) {
        const Op& op = ops_[i];
        ShownParts& shown = shownOf_[i];
        if (op.kind == Op::Kind::Clear) {
            // The whole output, the clip aside; under a picture as large it is not needed.
            shown.first = parts_.size();
            occlusion_.Visible({0, 0, outW, outH}, false, parts_);
            shown.count = parts_.size() - shown.first;
        }
        if (op.kind != Op::Kind::Copy && op.kind != Op::Kind::Fill) continue;
        const bool cuttable = Cuttable(op, placed_[i]);
        shown.first = parts_.size();
        occlusion_.Visible(shown.drawn, cuttable, parts_);
        shown.count = parts_.size() - shown.first;
        shown.whole = shown.count == 1 && parts_[shown.first] == shown.drawn;
        // Unblended, a step writes its own pixels over whatever lay there.
        if (cuttable && op.blend == SDL_BLENDMODE_NONE) occlusion_.Cover(shown.drawn);
    }
}

void SdlRenderer::Draw(const Op& op, const SDL_Rect& shown) {
    if (DrawItself(op, shown)) return;
    if (op.kind == Op::Kind::Copy) {
        SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
        SDL_SetTextureAlphaMod(op.texture, op.color.a);
        SDL_SetTextureBlendMode(op.texture, op.blend);
        SDL_RenderCopyF(renderer_, op.texture, &op.rect, &op.area);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, op.blend);
        SDL_SetRenderDrawColor(renderer_, op.color.r, op.color.g, op.color.b, op.color.a);
        SDL_RenderFillRectF(renderer_, &op.area);
    }
}

void SdlRenderer::Hand() {
    FlushUploads();
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    FindShownParts(outW, outH);
    SDL_Rect viewport = handedViewport_.value_or(SDL_Rect{0, 0, outW, outH});
    std::optional<SDL_Rect> clip = handedClip_;
    for (size_t i = 0; i < ops_.size(); ++i) {
        const Op& op = ops_[i];
        switch (op.kind) {
            case Op::Kind::Copy:
            case Op::Kind::Fill: {
                const ShownParts& shown = shownOf_[i];
                const SDL_Rect area = ShownArea(viewport, clip);
                if (shown.whole) {
                    Draw(op, area);
                    break;
                }
                // What is covered later is left out: the rest drawn in parts, each where it was.
                for (size_t k = shown.first; k < shown.first + shown.count; ++k) {
                    const PixelRect& part = parts_[k];
                    Op piece = op;
                    piece.area = {static_cast<float>(part.x - viewport.x),
                                  static_cast<float>(part.y - viewport.y), static_cast<float>(part.w),
                                  static_cast<float>(part.h)};
                    if (op.kind == Op::Kind::Copy && (op.rect.w != 1 || op.rect.h != 1))
                        piece.rect = {op.rect.x + part.x - placed_[i].x, op.rect.y + part.y - placed_[i].y,
                                      part.w, part.h};
                    Draw(piece, area);
                }
                break;
            }
            case Op::Kind::Clear:
                if (shownOf_[i].count == 0) break;
                SDL_SetRenderDrawColor(renderer_, op.color.r, op.color.g, op.color.b, op.color.a);
                SDL_RenderClear(renderer_);
                break;
            case Op::Kind::Clip:
                SDL_RenderSetClipRect(renderer_, op.none ? nullptr : &op.rect);
                clip = op.none ? std::nullopt : std::optional<SDL_Rect>(op.rect);
                break;
            case Op::Kind::Viewport:
                SDL_RenderSetViewport(renderer_, op.none ? nullptr : &op.rect);
                viewport = op.none ? SDL_Rect{0, 0, outW, outH} : op.rect;
                handedViewport_ = op.none ? std::nullopt : std::optional<SDL_Rect>(op.rect);
                break;
        }
    }
    handedClip_ = clip;
    ops_.clear();
    handedAt_ = useClock_;
}

void SdlRenderer::BeginFrame(Color clear) {
    lastFrameStart_ = frameStart_;
    frameStart_ = useClock_;
    drawing_ = true;
    madeAtFrameStart_ = drawnMade_;
    pageMadeThisFrame_ = false;
    sharedSparesTaken_ = 0;
    ResetClips();
    UpdateViewport();
    background_ = clear;
    backgroundPending_ = true;
}

void SdlRenderer::FlushBackground() {
    if (!backgroundPending_) return;
    backgroundPending_ = false;
    QueueViewport(nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    viewport_ = Viewport();
    const bool letterboxed = viewport_.x != 0 || viewport_.y != 0 || viewport_.w != w || viewport_.h != h;
    // The whole output: the bars outside the viewport take the letterbox colour.
    const Color& clear = background_;
    const Color whole = letterboxed ? letterbox_ : clear;
    Queue({.kind = Op::Kind::Clear,
           .color = {Channel(whole.r), Channel(whole.g), Channel(whole.b), Channel(whole.a)}});
    UpdateViewport();
    if (letterboxed) {
        const SDL_FRect all{0, 0, static_cast<float>(viewport_.w), static_cast<float>(viewport_.h)};
        QueueFill(all, {Channel(clear.r), Channel(clear.g), Channel(clear.b), Channel(clear.a)},
                  SDL_BLENDMODE_NONE);
    }
}

void SdlRenderer::EndFrame() {
    FlushBackground();
    ResetClips();
    // Every frame starts with its clear, so no kept steps means no frame known to be on screen.
    frameDrawn_ = handedEarly_ || pagesWritten_ || shownOps_.empty() || ops_ != shownOps_;
    if (!frameDrawn_) {
        ops_.clear();
        handedAt_ = useClock_;
    } else {
        if (skipUnchanged_ && !handedEarly_)
            shownOps_ = ops_;
        else
            shownOps_.clear();
        Hand();
    }
    handedEarly_ = false;
    pagesWritten_ = false;
    drawing_ = false;
    const std::vector<uint64_t> retired = TakeRetiredTextureIds();
    if (!retired.empty() && !drawn_.empty()) {
        const std::unordered_set<uint64_t> gone(retired.begin(), retired.end());
        for (auto it = drawnLru_.begin(); it != drawnLru_.end();) {
            auto next = std::next(it);
            if (gone.count(it->texture)) DropDrawn(it);
            it = next;
        }
    }
    DropPassingSizes();
    TrimDrawn();
    TrimTexts();
    TrimPages();
    if (drawnMade_ == madeAtFrameStart_ && !pageMadeThisFrame_) {
        MakeSparePage();
    } else if (MakesPagesAside() && sharedSparesTaken_ > 0) {
        // Made aside, the shared pages a busy frame took are made again for the next ones at
        // little cost (a tween's frames each start a page or two); not the larger ones, which a
        // frame that needs a texture would wait for.
        MakeSparePage(sharedSparesTaken_, true);
    }
    if (!madeThisFrame_) copyBuffers_.clear();  // nothing being made: let them go
    madeThisFrame_ = false;
}

bool SdlRenderer::HasSpare(int w, int h) const {
    return std::any_of(spares_.begin(), spares_.end(),
                       [w, h](const SparePage& spare) { return spare.w == w && spare.h == h; });
}

void SdlRenderer::AwaitAside() {
    if (side_) side_->Wait();
}

SDL_Texture* SdlRenderer::SpareTexture(SparePage& spare) {
    if (spare.making.valid()) {
        spare.texture = spare.making.get();
        spare.making = {};
        if (!spare.texture) --pagesMade_;
    }
    return spare.texture;
}

void SdlRenderer::MakeSparePage(size_t most, bool sharedOnly) {
    // One a quiet frame: a shared page, then, drawing in memory, one the screen's size for the
    // next background or a panel's large pieces (a new one is 8 MB of pixels cleared at
    // 1080x1920, 3 to 4 ms of the frame that starts a level), then a second shared one: a panel
    // opening starts two or three. Then, where the screen is larger than two pages' side, one
    // for a picture of its own (a level's board, 960x960 at 1080x1920, starts with the
    // background on the same frame); last a third shared one (the shop opens on three). A GPU
    // makes an empty texture at little cost.
    const int screenW = oneDrawingState_ ? 0 : viewport_.w;
    const int pictureSide = LargePictureSide();
    // Not while such a picture has its texture (the board of the level on screen; a background's
    // is the screen's size): one at a time.
    const bool largeHeld = std::any_of(pages_.begin(), pages_.end(), [this](const Page& page) {
        int w = 0, h = 0;
        if (page.texture && page.own) SDL_QueryTexture(page.texture, nullptr, nullptr, &w, &h);
        return w > pageSize_ && h > pageSize_ && !(w == viewport_.w && h == viewport_.h);
    });
    const int pictureW =
        screenW >= 2 * pageSize_ && viewport_.h >= 2 * pageSize_ && !largeHeld ? pictureSide : 0;
    struct Wanted {
        int w, h;
        size_t count;
    };
    for (const Wanted& wanted : {Wanted{pageSize_, pageSize_, 1}, Wanted{screenW, viewport_.h, 1},
                                 Wanted{pageSize_, pageSize_, 2}, Wanted{pictureW, pictureSide, 1},
                                 Wanted{pageSize_, pageSize_, 3}}) {
        const auto spares = std::count_if(spares_.begin(), spares_.end(), [&](const SparePage& spare) {
            return spare.w == wanted.w && spare.h == wanted.h;
        });
        if (wanted.w <= 0 || wanted.h <= 0 || static_cast<size_t>(spares) >= wanted.count || most == 0 ||
            (sharedOnly && !(wanted.w == pageSize_ && wanted.h == pageSize_)))
            continue;
        if (MakesPagesAside()) {
            // Making one is mostly the kernel faulting in and clearing fresh memory: the next
            // frames draw meanwhile, and one that needs a page before it is made waits for it.
            if (!side_) side_ = std::make_unique<SideThread>();
            auto make = std::make_shared<std::packaged_task<SDL_Texture*()>>(
                [renderer = renderer_, w = wanted.w, h = wanted.h, access = PageAccess()] {
                    return SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, access, w, h);
                });
            spares_.push_back({nullptr, wanted.w, wanted.h, make->get_future().share()});
            ++pagesMade_;
            side_->Post([make] { (*make)(); });
            --most;
            continue;
        }
        if (SDL_Texture* t =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, PageAccess(), wanted.w, wanted.h)) {
            spares_.push_back({t, wanted.w, wanted.h, {}});
            ++pagesMade_;
        }
        return;
    }
}

bool SdlRenderer::PictureSpare(const SparePage& spare) const {
    return !(spare.w == pageSize_ && spare.h == pageSize_) &&
           !(spare.w == viewport_.w && spare.h == viewport_.h);
}

bool SdlRenderer::LargePictureSpare(const SparePage& spare) const {
    return spare.w == LargePictureSide() && spare.h == LargePictureSide();
}

SDL_Texture* SdlRenderer::PageTexture(int w, int h, bool own, bool roomy) {
    pageMadeThisFrame_ = true;
    // Null when it could not be made aside: one is made here instead.
    auto take = [this](std::vector<SparePage>::iterator it) {
        if (it->w == pageSize_ && it->h == pageSize_) ++sharedSparesTaken_;
        SDL_Texture* t = SpareTexture(*it);
        spares_.erase(it);
        return t;
    };
    if (auto it = std::find_if(spares_.begin(), spares_.end(),
                               [w, h](const SparePage& spare) { return spare.w == w && spare.h == h; });
        it != spares_.end())
        if (SDL_Texture* t = take(it)) return t;
    if (own && !(w == viewport_.w && h == viewport_.h)) {
        // A picture a tween draws at a new size every frame takes the texture its last size had
        // (making one clears all of its pixels), or, while its size changes, the spare kept for a
        // background, which its passing sizes soon give back: the smallest kept one as large, if
        // it is not more than four times as large.
        const long area = static_cast<long>(w) * h;
        auto best = spares_.end();
        for (auto it = spares_.begin(); it != spares_.end(); ++it)
            if ((PictureSpare(*it) || (roomy && !(it->w == pageSize_ && it->h == pageSize_))) && it->w >= w &&
                it->h >= h && static_cast<long>(it->w) * it->h <= area * 4 &&
                (best == spares_.end() ||
                 static_cast<long>(it->w) * it->h < static_cast<long>(best->w) * best->h))
                best = it;
        if (best != spares_.end())
            if (SDL_Texture* t = take(best)) return t;
        // Made a little larger than asked, so that the next sizes fit in it too; for a picture
        // whose size changes (a tween's) an eighth larger again.
        constexpr int kOwnStep = 64;
        if (roomy) {
            w += w / 8;
            h += h / 8;
        }
        w = (w + kOwnStep - 1) / kOwnStep * kOwnStep;
        h = (h + kOwnStep - 1) / kOwnStep * kOwnStep;
    }
    ++pagesMade_;
    AwaitAside();
    return SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, PageAccess(), w, h);
}

bool SdlRenderer::KeptAtAnotherSize(const DrawnKey& key) const {
    if (key.dw <= pageSize_ && key.dh <= pageSize_) return false;  // on a shared page
    // A size the frame draws as well is the picture used twice (a panel opening over another of
    // the same frame), which holds its size; a size the frame no longer draws is one it changed from.
    return std::any_of(drawnLru_.begin(), drawnLru_.end(), [&](const DrawnKey& k) {
        return k.texture == key.texture && k.sx == key.sx && k.sy == key.sy && k.sw == key.sw &&
               k.sh == key.sh && k.rgb == key.rgb && (k.dw != key.dw || k.dh != key.dh) &&
               !DrawnThisFrame(drawn_.at(k).lastUse);
    });
}

void SdlRenderer::DropPassingSizes() {
    for (auto it = drawnLru_.begin(); it != drawnLru_.end();) {
        const auto next = std::next(it);
        const DrawnEntry& entry = drawn_.at(*it);
        if (entry.frames == 1 && !DrawnThisFrame(entry.lastUse) && entry.slot.page >= 0 &&
            pages_[entry.slot.page].own)
            DropDrawn(it);
        it = next;
    }
}

void SdlRenderer::TrimDrawn() {
    // First what only one frame drew (a tween's passing sizes), the least recent first; then the
    // least recently drawn of the rest.
    for (auto it = drawnLru_.end(); drawnBytes_ > RenderCacheLimits::drawnBytes && it != drawnLru_.begin();) {
        const auto older = std::prev(it);
        if (const DrawnEntry& entry = drawn_.at(*older); entry.frames == 1 && !Spared(entry.lastUse))
            DropDrawn(older);
        else
            it = older;
    }
    while (drawnBytes_ > RenderCacheLimits::drawnBytes && !drawnLru_.empty() &&
           !Spared(drawn_.at(drawnLru_.back()).lastUse))
        DropDrawn(std::prev(drawnLru_.end()));
}

void SdlRenderer::TrimTexts() {
    while ((texts_.size() > RenderCacheLimits::textEntries || textBytes_ > RenderCacheLimits::textBytes) &&
           !textLru_.empty() && !Spared(texts_.at(textLru_.back()).lastUse))
        DropText(std::prev(textLru_.end()));
}

void SdlRenderer::TrimPages() {
    while (pageBytes_ > kPageBudget) {
        int oldest = -1;
        for (int i = 0; i < static_cast<int>(pages_.size()); ++i)
            if (pages_[i].texture && !Spared(pages_[i].lastUse) &&
                (oldest < 0 || pages_[i].lastUse < pages_[oldest].lastUse))
                oldest = i;
        if (oldest < 0) return;
        EvictPage(oldest);
        if (Page& page = pages_[oldest]; page.texture) {
            AwaitAside();
            SDL_DestroyTexture(page.texture);
            pageBytes_ -= page.bytes;
            page = Page{};
        }
    }
}

SDL_FRect SdlRenderer::ToOutput(const Rect& world) const {
    return {world.x, static_cast<float>(viewport_.h) - world.yMax(), world.width, world.height};
}

void SdlRenderer::ApplyClip(const Rect* world) {
    FlushBackground();  // a clip would cut the clear short
    if (viewport_.w == 0 && viewport_.h == 0) UpdateViewport();
    clipEmpty_ = false;
    clipOn_ = false;
    if (!world) {
        QueueClip(nullptr);
        return;
    }
    const int x0 = static_cast<int>(std::lround(world->xMin()));
    const int x1 = static_cast<int>(std::lround(world->xMax()));
    const int top = viewport_.h - static_cast<int>(std::lround(world->yMax()));
    const int bottom = viewport_.h - static_cast<int>(std::lround(world->yMin()));
    if (x1 <= x0 || bottom <= top) {
        clipEmpty_ = true;  // SDL reads an empty clip rectangle as "no clipping"
        return;
    }
    clip_ = {x0, top, x1 - x0, bottom - top};
    clipOn_ = true;
    QueueClip(&clip_);
}

void SdlRenderer::FillRect(const Rect& world, Color color) {
    if (clipEmpty_ || color.a <= 0 || world.width <= 0 || world.height <= 0) return;
    if (viewport_.w == 0 && viewport_.h == 0) UpdateViewport();
    // Clips flush the held clear, so none is in force here.
    if (backgroundPending_ && color.a >= 1 && world.xMin() <= 0 && world.yMin() <= 0 &&
        world.xMax() >= static_cast<float>(viewport_.w) && world.yMax() >= static_cast<float>(viewport_.h)) {
        background_ = color;
        return;
    }
    FlushBackground();
    if (oneDrawingState_) {
        DrawTexture(*Texture::White(), {0, 0, 1, 1}, world, color);
        return;
    }
    // Opaque fills overwrite, which is much cheaper than blending in the software renderer.
    QueueFill(ToOutput(world), {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)},
              color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

bool SdlRenderer::OnScreenPage(int w, int h) const {
    // A panel's body or edge, not a line of text: made in a frame, its own texture's fresh pixels
    // are most of the frame that opens the panel.
    constexpr long kLargeEnough = 64 * 1024;
    return static_cast<long>(w) * h >= kLargeEnough && w <= viewport_.w && h <= viewport_.h;
}

std::optional<SdlRenderer::Slot> SdlRenderer::Place(int w, int h, bool roomy) {
    const bool own = w > pageSize_ || h > pageSize_;
    auto take = [&](int index) -> std::optional<Slot> {
        Page& page = pages_[index];
        const auto spot =
            page.own ? std::optional<ShelfPacker::Spot>(ShelfPacker::Spot{}) : page.packer.Place(w, h);
        if (!spot) return std::nullopt;
        ++page.live;
        return Slot{index, {spot->x, spot->y, w, h}};
    };
    // Large pictures that hold their size share the screen-sized pages with each other (a
    // changing size has a texture of its own, made with room), small ones the shared pages.
    const bool onScreenPage = own && !roomy && OnScreenPage(w, h);
    if (!own || onScreenPage)
        for (int i = 0; i < static_cast<int>(pages_.size()); ++i)
            if (pages_[i].texture && !pages_[i].own && pages_[i].screenSized == onScreenPage)
                if (auto slot = take(i)) return slot;
    // A large picture no screen-sized page has room for starts one where a spare of that size
    // was made on a quiet frame, else it has a texture of its own.
    const bool newScreenPage = onScreenPage && HasSpare(viewport_.w, viewport_.h);
    // No page has room: once the pages are at their budget, the least recently drawn one that
    // this frame has not drawn from is emptied (what was on it is made again should it be drawn
    // later); past the ceiling, the least recently drawn of all.
    const size_t need = newScreenPage ? Bytes(viewport_.w, viewport_.h)
                        : own         ? Bytes(w, h)
                                      : Bytes(pageSize_, pageSize_);
    while (pageBytes_ + need > kPageBudget) {
        const bool pastCeiling = pageBytes_ + need > RenderCacheLimits::pageCeiling;
        int oldest = -1;
        for (int i = 0; i < static_cast<int>(pages_.size()); ++i)
            if (pages_[i].texture && (pastCeiling || !Spared(pages_[i].lastUse)) &&
                (oldest < 0 || pages_[i].lastUse < pages_[oldest].lastUse))
                oldest = i;
        if (oldest < 0) break;
        EvictPage(oldest);
        Page& page = pages_[oldest];
        if (!page.texture) continue;  // a picture's own page, gone with it
        if (!own && !page.screenSized) return take(oldest);
        AwaitAside();
        SDL_DestroyTexture(page.texture);
        pageBytes_ -= page.bytes;
        page = Page{};
    }
    const int page = newScreenPage ? NewPage(viewport_.w, viewport_.h, false, false, true)
                     : own         ? NewPage(w, h, true, roomy)
                                   : NewPage(pageSize_, pageSize_, false);
    if (page < 0) return std::nullopt;
    return take(page);
}

int SdlRenderer::NewPage(int w, int h, bool own, bool roomy, bool screenSized) {
    pagesWritten_ = true;  // a new page can take the place of one the frame on screen drew from
    SDL_Texture* t = PageTexture(w, h, own, roomy);
    if (!t) {
        Log::Error("A {0}x{1} texture could not be made: {2}", w, h, SDL_GetError());
        return -1;
    }
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);  // a picture's own texture may be larger
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Drawn at its own size, or as one pixel stretched: nothing to filter.
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    Page page;
    page.texture = t;
    page.packer = ShelfPacker(w, h, kPageGap);
    page.bytes = Bytes(w, h);
    page.own = own;
    page.screenSized = screenSized;
    page.lastUse = ++useClock_;
    pageBytes_ += page.bytes;
    for (int i = 0; i < static_cast<int>(pages_.size()); ++i)
        if (!pages_[i].texture) {
            pages_[i] = std::move(page);
            return i;
        }
    pages_.push_back(std::move(page));
    return static_cast<int>(pages_.size()) - 1;
}

void SdlRenderer::SubmitIfHeld(const Page& page) {
    if (page.lastUse > handedAt_) Submit();
}

void SdlRenderer::EvictPage(int index) {
    FlushUploads();
    SubmitIfHeld(pages_[index]);  // what was drawn from the page goes before the page changes
    for (auto it = drawnLru_.begin(); it != drawnLru_.end();) {
        auto next = std::next(it);
        if (drawn_.at(*it).slot.page == index) DropDrawn(it);
        it = next;
    }
    for (auto it = textLru_.begin(); it != textLru_.end();) {
        auto next = std::next(it);
        if (texts_.at(*it).slot.page == index) DropText(it);
        it = next;
    }
}

void SdlRenderer::Release(const Slot& slot) {
    if (slot.page < 0) return;
    Page& page = pages_[slot.page];
    if (--page.live > 0) return;
    FlushUploads();  // the page is emptied: what is written next may lie where a held upload goes
    SubmitIfHeld(page);
    if (!page.own && !page.screenSized) {
        page.packer.Reset();  // kept for what comes next
        return;
    }
    // A picture the size of the screen (a background) or the last of a screen-sized page's goes,
    // and the next one takes its texture: making one clears 8 MB of pixels at 1080x1920. Whatever
    // it held is written over where a picture is put (a background covers it whole). Of other
    // pictures' own textures the last one let go of is kept, for the next size of a tween.
    AwaitAside();
    int w = 0, h = 0;
    SDL_QueryTexture(page.texture, nullptr, nullptr, &w, &h);
    const SparePage spare{page.texture, w, h, {}};
    // The large picture's spare a quiet frame makes is kept apart from a tween's sizes.
    auto isPicture = [this](const SparePage& p) { return PictureSpare(p) && !LargePictureSpare(p); };
    if (isPicture(spare)) {
        constexpr long kPictureSpares = 2;  // a tween's last two sizes: one is drawn while the other goes
        if (std::count_if(spares_.begin(), spares_.end(), isPicture) >= kPictureSpares) {
            const auto oldest = std::find_if(spares_.begin(), spares_.end(), isPicture);
            if (SDL_Texture* t = SpareTexture(*oldest)) SDL_DestroyTexture(t);
            spares_.erase(oldest);
        }
        spares_.push_back(spare);
    } else if (!HasSpare(w, h)) {
        spares_.push_back(spare);
    } else {
        SDL_DestroyTexture(page.texture);
    }
    pageBytes_ -= page.bytes;
    page = Page{};
}

void SdlRenderer::UseOneDrawingState(bool on) {
    oneDrawingState_ = on;
    premultiplied_ = SDL_BLENDMODE_INVALID;
    if (!on) return;
    const SDL_BlendMode mode = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    AwaitAside();
    // A renderer without custom blending keeps straight alpha.
    if (SDL_Texture* probe =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1)) {
        if (SDL_SetTextureBlendMode(probe, mode) == 0) premultiplied_ = mode;
        SDL_DestroyTexture(probe);
    }
}

void SdlRenderer::Upload(const Slot& slot, const uint8_t* pixels, int pitch) {
    pagesWritten_ = true;
    SDL_Texture* page = pages_[slot.page].texture;
    if (holdUploads_ && premultiplied_ == SDL_BLENDMODE_INVALID &&
        PageAccess() == SDL_TEXTUREACCESS_STREAMING) {
        heldUploads_.push_back({slot.page, slot.rect, pixels, pitch});
        return;
    }
    if (premultiplied_ == SDL_BLENDMODE_INVALID) {
        SDL_UpdateTexture(page, &slot.rect, pixels, pitch);
        return;
    }
    const int w = slot.rect.w, h = slot.rect.h;
    scratch_.resize(Bytes(w, h));
    uint8_t* q = scratch_.data();
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        for (int x = 0; x < w; ++x, p += 4, q += 4) {
            const uint32_t a = p[3];
            for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>((p[c] * a + 127) / 255);
            q[3] = p[3];
        }
    }
    SDL_UpdateTexture(page, &slot.rect, scratch_.data(), w * 4);
}

void SdlRenderer::FlushUploads() {
    if (heldUploads_.empty()) return;
    std::vector<HeldUpload> uploads;
    uploads.swap(heldUploads_);
    // Each page written is opened once; one that cannot be takes its pictures through SDL.
    struct Open {
        uint8_t* pixels = nullptr;
        int pitch = 0;
    };
    std::unordered_map<int, Open> open;
    for (const HeldUpload& upload : uploads) {
        if (open.count(upload.page)) continue;
        void* pixels = nullptr;
        int pitch = 0;
        SDL_Texture* texture = pages_[upload.page].texture;
        open[upload.page] = SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0
                                ? Open{static_cast<uint8_t*>(pixels), pitch}
                                : Open{};
    }
    // Bands of at most kBandPixels, so that a large picture is shared out too.
    constexpr long kBandPixels = 1L << 16;
    struct Band {
        size_t upload;
        int firstRow, rows;
    };
    std::vector<Band> bands;
    for (size_t i = 0; i < uploads.size(); ++i) {
        const SDL_Rect& r = uploads[i].rect;
        if (!open[uploads[i].page].pixels) {
            SDL_UpdateTexture(pages_[uploads[i].page].texture, &r, uploads[i].pixels, uploads[i].pitch);
            continue;
        }
        const int rows = static_cast<int>(std::max<long>(1, kBandPixels / std::max(1, r.w)));
        for (int y = 0; y < r.h; y += rows) bands.push_back({i, y, std::min(rows, r.h - y)});
    }
    CopyWorkers().Run(bands.size(), [&](size_t b) {
        const Band& band = bands[b];
        const HeldUpload& upload = uploads[band.upload];
        const Open& page = open.at(upload.page);
        const size_t row = static_cast<size_t>(upload.rect.w) * 4;
        for (int y = band.firstRow; y < band.firstRow + band.rows; ++y)
            std::memcpy(page.pixels + static_cast<ptrdiff_t>(upload.rect.y + y) * page.pitch +
                            static_cast<ptrdiff_t>(upload.rect.x) * 4,
                        upload.pixels + static_cast<ptrdiff_t>(y) * upload.pitch, row);
    });
    for (const auto& [index, page] : open)
        if (page.pixels) SDL_UnlockTexture(pages_[index].texture);
}

void SdlRenderer::CopyFrom(const Slot& slot, const SDL_FRect& dst, SDL_Color modulation,
                           SDL_BlendMode blend) {
    if (slot.page < 0) return;
    Page& page = pages_[slot.page];
    page.lastUse = ++useClock_;
    if (premultiplied_ != SDL_BLENDMODE_INVALID) {
        // Premultiplied, the colour is scaled by the alpha it is drawn with.
        for (Uint8* c : {&modulation.r, &modulation.g, &modulation.b})
            *c = static_cast<Uint8>((*c * modulation.a + 127) / 255);
        blend = premultiplied_;
    }
    // A page's modulation and blending are shared by all on it: set for each copy.
    Queue({.kind = Op::Kind::Copy,
           .texture = page.texture,
           .rect = slot.rect,
           .area = dst,
           .color = modulation,
           .blend = blend});
}

struct SdlRenderer::Made {
    SDL_Surface* scaled = nullptr;  // the copy made in memory, when not the texture's own pixels
    const uint8_t* pixels = nullptr;
    int pitch = 0;
    Shown shown;
    SDL_Rect core{0, 0, 0, 0};  // its opaque middle, when asked for and large
    bool ok = false;
    Made() = default;
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;
    ~Made() {
        if (scaled) SDL_FreeSurface(scaled);
    }
};

void SdlRenderer::MakeCopy(const Texture& texture, const DrawnKey& key, Made& made, bool findCore,
                           CopyBuffer* reuse) {
    const std::vector<uint8_t>& pixels = texture.pixels();
    if (key.sx < 0 || key.sy < 0 || key.sw <= 0 || key.sh <= 0 || key.sx + key.sw > texture.width() ||
        key.sy + key.sh > texture.height() || pixels.empty())
        return;
    const int pitch = texture.width() * 4;
    // SDL only reads through this surface.
    auto* first = const_cast<uint8_t*>(pixels.data()) +
                  static_cast<size_t>(key.sy) * static_cast<size_t>(pitch) + static_cast<size_t>(key.sx) * 4;
    const bool plain = key.sw == key.dw && key.sh == key.dh && key.rgb == 0xFFFFFF;
    // A region at its own size goes up as it is; scaled or tinted, it is made in memory first.
    made.pixels = first;
    made.pitch = pitch;
    made.ok = true;
    if (!plain) {
        SDL_Surface* region =
            SDL_CreateRGBSurfaceWithFormatFrom(first, key.sw, key.sh, 32, pitch, SDL_PIXELFORMAT_RGBA32);
        uint8_t* into = nullptr;
        if (reuse) {
            into = reuse->Take(Bytes(key.dw, key.dh));
            made.scaled = SDL_CreateRGBSurfaceWithFormatFrom(into, key.dw, key.dh, 32, key.dw * 4,
                                                             SDL_PIXELFORMAT_RGBA32);
        } else {
            made.scaled = SDL_CreateRGBSurfaceWithFormat(0, key.dw, key.dh, 32, SDL_PIXELFORMAT_RGBA32);
            if (made.scaled) into = static_cast<uint8_t*>(made.scaled->pixels);
        }
        SDL_Surface* scaled = made.scaled;
        made.ok = region && scaled;
        if (made.ok) {
            SDL_SetSurfaceBlendMode(region, SDL_BLENDMODE_NONE);  // a copy of the pixels, not drawn over
            // The linear filter SDL applies when it scales a copy, done once instead of every frame.
            made.ok =
                key.sw == key.dw && key.sh == key.dh
                    ? SDL_BlitSurface(region, nullptr, scaled, nullptr) == 0
                    : StretchInBands(first, pitch, key.sw, key.sh, into, scaled->pitch, key.dw, key.dh) ||
                          SDL_SoftStretchLinear(region, nullptr, scaled, nullptr) == 0;
        }
        if (made.ok && key.rgb != 0xFFFFFF)
            Tint(static_cast<uint8_t*>(scaled->pixels), scaled->pitch, scaled->w, scaled->h,
                 {static_cast<uint8_t>(key.rgb >> 16), static_cast<uint8_t>(key.rgb >> 8),
                  static_cast<uint8_t>(key.rgb), 255});
        if (made.ok) {
            made.pixels = static_cast<const uint8_t*>(scaled->pixels);
            made.pitch = scaled->pitch;
        }
        if (region) SDL_FreeSurface(region);
    }
    if (!made.ok) return;
    made.shown = ShownPart(made.pixels, made.pitch, key.dw, key.dh);
    // Found here, on the thread that made the copy: a board a tween scales is a megapixel.
    const SDL_Rect& box = made.shown.box;
    if (findCore && !made.shown.opaque && static_cast<long>(box.w) * box.h >= Occlusion::kWorthCutting) {
        const SDL_Rect core =
            OpaqueCore(PixelAt(made.pixels, made.pitch, box.x, box.y), made.pitch, box.w, box.h);
        if (static_cast<long>(core.w) * core.h >= Occlusion::kWorthCutting) made.core = core;
    }
}

uint8_t* SdlRenderer::CopyBuffer::Take(size_t n) {
    if (size < n) {
        // With an eighth to spare, as a tween's own textures are made: a picture that grows a
        // little each frame (a pulse) fits the next few sizes without fresh memory each frame.
        size = n + n / 8;
        bytes.reset(new uint8_t[size]);
    }
    return bytes.get();
}

const SdlRenderer::DrawnEntry* SdlRenderer::Drawn(const Texture& texture, const DrawnKey& key) {
    if (auto it = drawn_.find(key); it != drawn_.end()) {
        MarkDrawn(it->second);
        return &it->second;
    }
    Made made;
    madeThisFrame_ = true;
    if (copyBuffers_.empty()) copyBuffers_.resize(1);
    MakeCopy(texture, key, made, !oneDrawingState_, &copyBuffers_[0]);
    return Keep(texture, key, made);
}

const SdlRenderer::DrawnEntry* SdlRenderer::Keep(const Texture& texture, const DrawnKey& key, Made& made) {
    if (!made.pixels) return nullptr;
    const Shown& shown = made.shown;
    std::optional<Slot> slot;
    if (made.ok && shown.box.w == 0) {
        slot = Slot{};  // nothing of it shows: kept as nothing to draw
    } else if (made.ok) {
        slot = Place(shown.box.w, shown.box.h, KeptAtAnotherSize(key));
        if (slot) Upload(*slot, PixelAt(made.pixels, made.pitch, shown.box.x, shown.box.y), made.pitch);
    }
    if (slot) texture.PixelsCopied();
    if (!slot) {
        Log::Error("Texture {0} could not be prepared at {1}x{2}: {3}", texture.name(), key.dw, key.dh,
                   SDL_GetError());
        return nullptr;
    }
    drawnLru_.push_front(key);
    DrawnEntry entry{*slot,
                     {shown.box.x, shown.box.y},
                     Bytes(shown.box.w, shown.box.h),
                     drawnLru_.begin(),
                     shown.opaque,
                     ++useClock_};
    // In memory, a picture blended at full alpha is its opaque middle copied and the rest blended
    // around it; a GPU blends at no cost, in its one state.
    if (!oneDrawingState_ && slot->page >= 0) entry.core = made.core;
    if (made.scaled) {
        SDL_FreeSurface(made.scaled);
        made.scaled = nullptr;
    }
    drawnBytes_ += entry.bytes;
    ++drawnMade_;
    auto kept = drawn_.emplace(key, entry).first;
    TrimDrawn();
    return &kept->second;
}

void SdlRenderer::MarkDrawn(DrawnEntry& entry) {
    if (!DrawnThisFrame(entry.lastUse)) ++entry.frames;
    drawnLru_.splice(drawnLru_.begin(), drawnLru_, entry.lru);
    entry.lastUse = ++useClock_;
}

void SdlRenderer::DropDrawn(std::list<DrawnKey>::iterator which) {
    auto it = drawn_.find(*which);
    if (it != drawn_.end()) {
        drawnBytes_ -= it->second.bytes;
        const Slot slot = it->second.slot;
        drawn_.erase(it);
        Release(slot);
    }
    drawnLru_.erase(which);
}

bool SdlRenderer::Placement(const Rect& source, const Rect& world, const Rect* clip, SDL_Rect& src,
                            SDL_Rect& dst) const {
    if (world.width <= 0 || world.height <= 0) return false;
    // Nothing of it shows (wrapped copies outside the board's mask, say): nothing to prepare.
    const Rect visible = Intersect(
        world, clip ? *clip : Rect{0, 0, static_cast<float>(viewport_.w), static_cast<float>(viewport_.h)});
    if (visible.width <= 0 || visible.height <= 0) return false;
    src = {static_cast<int>(std::lround(source.x)), static_cast<int>(std::lround(source.y)),
           static_cast<int>(std::lround(source.width)), static_cast<int>(std::lround(source.height))};
    // Whole output pixels, as the software renderer draws anyway.
    const SDL_FRect out = ToOutput(world);
    const int x0 = static_cast<int>(std::lround(out.x)), y0 = static_cast<int>(std::lround(out.y));
    dst = {x0, y0, static_cast<int>(std::lround(out.x + out.w)) - x0,
           static_cast<int>(std::lround(out.y + out.h)) - y0};
    return dst.w > 0 && dst.h > 0 && src.w > 0 && src.h > 0;
}

void SdlRenderer::Prepare(const std::vector<PlannedCopy>& copies) {
    if (viewport_.w == 0 && viewport_.h == 0) UpdateViewport();
    struct Job {
        const Texture* texture = nullptr;
        DrawnKey key;
        Made made;
    };
    std::vector<std::unique_ptr<Job>> jobs;
    std::unordered_set<DrawnKey, DrawnKeyHash> planned;
    for (const PlannedCopy& copy : copies) {
        const Texture* texture = copy.texture;
        // Only pictures whose pixels are in memory: a decode belongs to the frame's own decoding.
        if (!texture || copy.tint.a <= 0 || !texture->holdsPixels()) continue;
        if (copy.clip && (copy.clip->width <= 0 || copy.clip->height <= 0)) continue;
        SDL_Rect src, dst;
        if (!Placement(copy.source, copy.world, copy.clip ? &*copy.clip : nullptr, src, dst)) continue;
        if (src.w == 1 && src.h == 1) continue;  // a stretched pixel costs nothing to keep
        const uint32_t rgb = static_cast<uint32_t>(Channel(copy.tint.r)) << 16 |
                             static_cast<uint32_t>(Channel(copy.tint.g)) << 8 |
                             static_cast<uint32_t>(Channel(copy.tint.b));
        const DrawnKey key{texture->id(), src.x, src.y, src.w, src.h, dst.w, dst.h, rgb};
        if (!planned.insert(key).second) continue;
        if (auto it = drawn_.find(key); it != drawn_.end()) {
            // Kept already: marked drawn now, so that making the others lets go of none the
            // frame is about to draw.
            MarkDrawn(it->second);
            if (it->second.slot.page >= 0) pages_[it->second.slot.page].lastUse = useClock_;
            continue;
        }
        auto job = std::make_unique<Job>();
        job->texture = texture;
        job->key = key;
        jobs.push_back(std::move(job));
    }
    if (jobs.empty()) return;
    madeThisFrame_ = true;
    if (copyBuffers_.size() < jobs.size() + 1) copyBuffers_.resize(jobs.size() + 1);
    // Handed out the largest first, the k-th largest made in the buffer after the frame's own: a
    // tween's large picture finds the memory its last size was made in.
    std::vector<size_t> order(jobs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto pixels = [&](size_t i) { return static_cast<long>(jobs[i]->key.dw) * jobs[i]->key.dh; };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pixels(a) > pixels(b); });
    CopyWorkers().Run(jobs.size(), [&](size_t k) {
        const size_t i = order[k];
        MakeCopy(*jobs[i]->texture, jobs[i]->key, jobs[i]->made, !oneDrawingState_, &copyBuffers_[k + 1]);
    });
    // A few copies (a tween's, every frame) keep their memory for the next frame's; of many (a
    // screen's first frame) the memory goes once they are on their pages.
    constexpr size_t kKeptBufferBytes = 8u << 20;
    size_t made = 0;
    for (const auto& job : jobs) made += Bytes(job->key.dw, job->key.dh);
    // Their pixels go onto the pages side by side once all are placed; the buffers they were made
    // in are held until then.
    holdUploads_ = true;
    for (size_t i = 0; i < jobs.size(); ++i) Keep(*jobs[i]->texture, jobs[i]->key, jobs[i]->made);
    holdUploads_ = false;
    FlushUploads();
    if (made > kKeptBufferBytes)
        for (size_t k = 0; k < jobs.size(); ++k) copyBuffers_[k + 1] = CopyBuffer{};
}

void SdlRenderer::DrawTexture(const Texture& texture, const Rect& source, const Rect& world, Color tint) {
    if (clipEmpty_ || tint.a <= 0) return;
    if (viewport_.w == 0 && viewport_.h == 0) UpdateViewport();
    SDL_Rect src, dst;
    if (!Placement(source, world, clipped() ? &currentClip() : nullptr, src, dst)) return;
    FlushBackground();
    const Uint8 alpha = Channel(tint.a);
    // A single pixel stretched (solid shapes, particles) changes size and colour too often to
    // keep each: it is kept once and stretched and tinted as it is drawn.
    if (src.w == 1 && src.h == 1) {
        // Stretched over only what shows: SDL's clipping of a stretched copy rounds the source
        // to whole pixels, and a pixel more than half cut away would vanish.
        SDL_Rect shown{0, 0, viewport_.w, viewport_.h};
        if (!SDL_IntersectRect(&dst, &shown, &shown) ||
            (clipOn_ && !SDL_IntersectRect(&shown, &clip_, &shown)))
            return;
        const DrawnEntry* pixel = Drawn(texture, {texture.id(), src.x, src.y, 1, 1, 1, 1, 0xFFFFFF});
        if (pixel)
            CopyFrom(pixel->slot,
                     {static_cast<float>(shown.x), static_cast<float>(shown.y), static_cast<float>(shown.w),
                      static_cast<float>(shown.h)},
                     {Channel(tint.r), Channel(tint.g), Channel(tint.b), alpha}, SDL_BLENDMODE_BLEND);
        return;
    }
    const uint32_t rgb = static_cast<uint32_t>(Channel(tint.r)) << 16 |
                         static_cast<uint32_t>(Channel(tint.g)) << 8 | static_cast<uint32_t>(Channel(tint.b));
    // Scaled, tinted or cut from a larger texture: a copy made once at this size and colour, then
    // copied as it is; the larger texture itself is never kept for it.
    const DrawnEntry* drawn = Drawn(texture, {texture.id(), src.x, src.y, src.w, src.h, dst.w, dst.h, rgb});
    if (!drawn) return;
    // In memory an opaque copy is a plain copy; a GPU draws it blended at no cost, in its one
    // state.
    const bool plainCopy = drawn->opaque && alpha == 255 && !oneDrawingState_;
    const SDL_FRect part{static_cast<float>(dst.x + drawn->offset.x),
                         static_cast<float>(dst.y + drawn->offset.y), static_cast<float>(drawn->slot.rect.w),
                         static_cast<float>(drawn->slot.rect.h)};
    CopyFrom(drawn->slot, part, {255, 255, 255, alpha}, plainCopy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // Its opaque middle copied over it: what is hidden of the blended copy is then left out.
    if (const SDL_Rect& core = drawn->core; alpha == 255 && core.w > 0) {
        const SDL_Rect& box = drawn->slot.rect;
        CopyFrom({drawn->slot.page, {box.x + core.x, box.y + core.y, core.w, core.h}},
                 {part.x + static_cast<float>(core.x), part.y + static_cast<float>(core.y),
                  static_cast<float>(core.w), static_cast<float>(core.h)},
                 {255, 255, 255, 255}, SDL_BLENDMODE_NONE);
    }
}

const SdlRenderer::TextEntry* SdlRenderer::RenderText(std::string_view utf8, const TextStyle& style,
                                                      SDL_Color color) {
    std::string key = TextKey(utf8, style, color);
    if (auto it = texts_.find(key); it != texts_.end()) {
        textLru_.splice(textLru_.begin(), textLru_, it->second.lru);
        it->second.lastUse = ++useClock_;
        return &it->second;
    }
    TTF_Font* font = FontFor(style);
    if (!font) return nullptr;
    const std::string text(utf8);
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), color);
    if (!rendered) return nullptr;  // nothing visible (only spaces) or a glyph failure
    // In its colour and the pictures' own format, so that each frame draws it with the plain
    // blending copy, without modulating or converting on the way.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!surface) return nullptr;
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    const Shown shown = ShownPart(pixels, surface->pitch, surface->w, surface->h);
    std::optional<Slot> slot = shown.box.w == 0 ? Slot{} : Place(shown.box.w, shown.box.h);
    if (slot && slot->page >= 0)
        Upload(*slot, PixelAt(pixels, surface->pitch, shown.box.x, shown.box.y), surface->pitch);
    SDL_FreeSurface(surface);
    if (!slot) return nullptr;
    TextEntry entry;
    entry.slot = *slot;
    entry.offset = {shown.box.x, shown.box.y};
    entry.bytes = Bytes(shown.box.w, shown.box.h);
    textLru_.push_front(key);
    entry.lru = textLru_.begin();
    entry.lastUse = ++useClock_;
    textBytes_ += entry.bytes;
    auto [it, inserted] = texts_.emplace(std::move(key), entry);
    TrimTexts();
    return &it->second;
}

void SdlRenderer::DropText(std::list<std::string>::iterator which) {
    auto it = texts_.find(*which);
    if (it != texts_.end()) {
        textBytes_ -= it->second.bytes;
        const Slot slot = it->second.slot;
        texts_.erase(it);
        Release(slot);
    }
    textLru_.erase(which);
}

// A run is rendered in its colour at full alpha: its alpha is the copy's.
const SdlRenderer::TextEntry* SdlRenderer::TextFor(std::string_view utf8, const TextStyle& style,
                                                   Color color) {
    return RenderText(utf8, style, {Channel(color.r), Channel(color.g), Channel(color.b), 255});
}

void SdlRenderer::PrepareText(std::string_view utf8, const TextStyle& style, Color color) {
    if (color.a > 0 && !utf8.empty()) TextFor(utf8, style, color);
}

void SdlRenderer::DrawText(std::string_view utf8, const TextStyle& style, Vector2 worldTopLeft, Color color) {
    if (clipEmpty_ || color.a <= 0 || utf8.empty()) return;
    if (viewport_.w == 0 && viewport_.h == 0) UpdateViewport();
    FlushBackground();
    const TextEntry* entry = TextFor(utf8, style, color);
    if (!entry) return;
    // Whole pixels keep glyphs sharp.
    const float x = std::round(worldTopLeft.x);
    const float top = std::round(static_cast<float>(viewport_.h) - worldTopLeft.y);
    const SDL_FRect dst{x + static_cast<float>(entry->offset.x), top + static_cast<float>(entry->offset.y),
                        static_cast<float>(entry->slot.rect.w), static_cast<float>(entry->slot.rect.h)};
    CopyFrom(entry->slot, dst, {255, 255, 255, Channel(color.a)}, SDL_BLENDMODE_BLEND);
}

bool SdlRenderer::Capture(PixelBuffer& out) {
    FlushBackground();
    Submit();
    if (viewport_.w == 0 && viewport_.h == 0) UpdateViewport();
    out.width = viewport_.w;
    out.height = viewport_.h;
    out.rgba.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4, 0);
    if (out.rgba.empty()) return false;
    // Null reads the viewport: the letterboxed screen without its bars.
    const bool ok =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4) == 0;
    if (!ok) Log::Error("Reading the frame failed: {0}", SDL_GetError());
    return ok;
}

RenderCacheStats SdlRenderer::cacheStats() const {
    size_t pages = 0;
    for (const Page& page : pages_) pages += page.texture ? 1 : 0;
    return {pages, texts_.size(), textBytes_, drawn_.size(), drawnBytes_, drawnMade_, pagesMade_};
}

}  // namespace engine
