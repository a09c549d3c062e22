#include "engine/render/Renderers.h"

#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/WindowRenderer.h"
#include "engine/scene/Runtime.h"

namespace engine {
namespace {

struct RenderState {
    std::unique_ptr<IRenderer> renderer;
    std::vector<std::pair<std::string, std::function<void(IRenderer&)>>> drawers;
    // Only compared by address, to avoid hooking the same runtime twice.
    Runtime* hookedRuntime = nullptr;
    bool resetRegistered = false;
};

RenderState& State() {
    // Built on first call, so it is ready even for callers running during static initialisation.
    static RenderState state;
    return state;
}

void RegisterReset() {
    RenderState& s = State();
    if (s.resetRegistered) return;
    s.resetRegistered = true;
    // A renderer's uploads belong to the run that made them; the next run installs its own.
    Runtime::AddStaticReset([] {
        // Forgotten here because a later runtime could get the same address and be taken for one
        // already hooked.
        State().hookedRuntime = nullptr;
        Renderers::Reset();
    });
}

}  // namespace

IRenderer* Renderers::Current() {
    return State().renderer.get();
}

void Renderers::Use(std::unique_ptr<IRenderer> renderer) {
    RegisterReset();
    // Destroys the previous renderer, so pointers obtained earlier from Current() are no longer
    // valid.
    State().renderer = std::move(renderer);
    TakeRetiredTextureIds();  // the new renderer has uploaded nothing yet
    EnsureFrameHook();
}

bool Renderers::UseWindow(std::string& error) {
    std::unique_ptr<IRenderer> renderer;
    if (SdlWindow::renderer()) {
        renderer = CreateWindowRenderer(SdlWindow::renderer());
    } else if (SdlWindow::window()) {
        // The platform made no SDL renderer: the game draws the window's surface itself.
        renderer = CreateWindowSurfaceRenderer(SdlWindow::window(), error);
        if (!renderer) return false;
    }
    if (!renderer) {
        error = "no game window is open";
        return false;
    }
    Use(std::move(renderer));
    return true;
}

void Renderers::UseOffscreen(int width, int height) {
    std::string error;
    auto renderer = CreateOffscreenRenderer(width, height, error);
    if (!renderer) {
        Log::Error("Offscreen renderer {0}x{1} could not be made: {2}; drawing nothing", width, height,
                   error);
        // The null renderer keeps the requested size, and Current() is still not null.
        UseNull({static_cast<float>(width), static_cast<float>(height)});
        return;
    }
    Use(std::move(renderer));
}

void Renderers::UseNull(Vector2 screen) {
    Use(std::make_unique<NullRenderer>(screen));
}

void Renderers::Reset() {
    State().renderer.reset();
}

void Renderers::AddDrawer(const std::string& key, std::function<void(IRenderer&)> drawer) {
    auto& drawers = State().drawers;
    for (auto& [k, fn] : drawers) {
        if (k == key) {
            // Replaced in place, so the draw order holds: adding A, B, then A again still draws A
            // first.
            fn = std::move(drawer);
            return;
        }
    }
    drawers.emplace_back(key, std::move(drawer));
}

void Renderers::DrawFrame() {
    IRenderer* renderer = Current();
    if (!renderer) return;
    const RenderCacheStats before = renderer->cacheStats();
    renderer->BeginFrame(Color::Black());
    const auto drawers = State().drawers;  // a drawer may add drawers
    for (const auto& [key, fn] : drawers)
        if (fn) fn(*renderer);
    renderer->EndFrame();
    // What the renderer has copied, it draws from its copies: their pixels go on a quiet frame,
    // one that made no copies and no pages.
    const RenderCacheStats after = renderer->cacheStats();
    Texture::ReleaseCopiedPixels(after.drawnMade != before.drawnMade || after.pagesMade != before.pagesMade);
}

void Renderers::EnsureFrameHook() {
    Runtime* runtime = Runtime::Current();
    RenderState& s = State();
    // With no runtime yet, nothing is hooked, and this must be called again once one exists.
    if (!runtime || s.hookedRuntime == runtime) return;
    RegisterReset();
    s.hookedRuntime = runtime;
    // The hook captures no renderer; DrawFrame looks it up each time, so swapping renderers needs
    // no new hook.
    runtime->AddFrameHook(FramePhase::Render, [] { DrawFrame(); });
}

}  // namespace engine
