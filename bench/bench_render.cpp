/*
 * Times whole UI frames drawn offscreen at 1080x1920, with the clock advancing a fixed 1/60 s per
 * frame. One benchmark builds a still screen from a generated texture and repeats the same frame,
 * which gives the steady cost once the first frame's work is done. The other changes a single
 * label before each frame, which gives the cost of text that has not been drawn before. Both set
 * up the runtime and the offscreen renderer before they create objects, and from then on
 * Runtime::Frame does all the timed work.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/render/Renderers.h"
#include "engine/render/Texture.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRect.h"

namespace {

using namespace engine;

// A screenful of UI: a background, twelve panels (nine-slice frame, title, eight icons), half
// of them inside a mask.
void BuildScreen(std::shared_ptr<const Sprite> frame, std::shared_ptr<const Sprite> icon) {
    auto* root = SceneObject::Create("Canvas");
    root->AddComponent<Canvas>();
    auto* background = SceneObject::Create("background", root);
    background->rect().StretchToParent();
    background->AddComponent<Image>()->color = {0.95f, 0.9f, 0.8f, 1};
    auto* masked = SceneObject::Create("viewport", root);
    masked->rect().sizeDelta = {1080, 960};
    masked->rect().anchoredPosition = {0, -480};
    masked->AddComponent<RectMask>();
    for (int i = 0; i < 12; ++i) {
        // Odd panels go under the mask at x 260 and even ones directly under the root at x -260. A
        // panel's position is relative to its parent, so the same formula places the two groups
        // differently on screen.
        auto* panel = SceneObject::Create("panel" + std::to_string(i), i % 2 ? masked : root);
        panel->rect().sizeDelta = {480, 280};
        panel->rect().anchoredPosition = {i % 2 ? 260.0f : -260.0f, 800.0f - 150.0f * static_cast<float>(i)};
        auto* image = panel->AddComponent<Image>();
        image->sprite = frame;
        image->type = Image::Type::Sliced;
        auto* title = SceneObject::Create("title", panel);
        title->rect().sizeDelta = {440, 60};
        title->rect().anchoredPosition = {0, 100};
        auto* label = title->AddComponent<Label>();
        // The number makes the twelve titles differ, so each needs its own text render. The color
        // tag adds a second run of text in another color.
        label->text = "第" + std::to_string(i + 1) + "关 <color=#E04040>三星</color>";
        label->fontSize = 44;
        label->alignment = TextAnchor::MiddleCenter;
        for (int k = 0; k < 8; ++k) {
            auto* item = SceneObject::Create("item", panel);
            item->rect().sizeDelta = {48, 48};
            // Eight icons 48 wide at steps of 50 leave gaps of 2 and are centred on the panel: the
            // first is at -175 and the last at -175 + 350 = 175.
            item->rect().anchoredPosition = {-175.0f + 50.0f * static_cast<float>(k), -40};
            auto* picture = item->AddComponent<Image>();
            picture->sprite = icon;
            picture->preserveAspect = true;
        }
    }
}

std::shared_ptr<Texture> Checker(int size) {
    std::vector<uint8_t> px(static_cast<size_t>(size * size) * 4);
    for (int i = 0; i < size * size; ++i) {
        // Squares are 4 pixels wide. Pixel (5, 0) gives 1 + 0, which is odd and so dark; pixel (5,
        // 5) gives 1 + 1, which is even and so light.
        const bool dark = ((i % size) / 4 + (i / size) / 4) % 2 != 0;
        px[static_cast<size_t>(i) * 4 + 0] = dark ? 60 : 220;
        px[static_cast<size_t>(i) * 4 + 1] = dark ? 90 : 200;
        px[static_cast<size_t>(i) * 4 + 2] = 120;
        px[static_cast<size_t>(i) * 4 + 3] = 255;
    }
    return std::make_shared<Texture>(size, size, std::move(px), "checker");
}

void BM_HeadlessUiFrame(benchmark::State& state) {
    Runtime runtime(std::make_unique<FixedClock>(1.0 / 60.0));
    Renderers::UseOffscreen(1080, 1920);
    auto texture = Checker(32);
    // Both sprites are cut from the same texture. The frame has a border of 8 pixels on each side
    // for slicing, and the icon takes a 16x16 piece.
    BuildScreen(Sprite::Create(texture, {}, {8, 8, 8, 8}), Sprite::Create(texture, {0, 0, 16, 16}));
    runtime.Frame();  // uploads and first text renders
    for (auto _ : state) runtime.Frame();
}
BENCHMARK(BM_HeadlessUiFrame)->Unit(benchmark::kMillisecond);

// A label whose text changes every frame: layout, a fresh text render and cache eviction.
void BM_ChangingLabel(benchmark::State& state) {
    Runtime runtime(std::make_unique<FixedClock>(1.0 / 60.0));
    Renderers::UseOffscreen(1080, 1920);
    auto* root = SceneObject::Create("Canvas");
    root->AddComponent<Canvas>();
    auto* object = SceneObject::Create("score", root);
    object->rect().sizeDelta = {800, 120};
    auto* label = object->AddComponent<Label>();
    label->fontSize = 60;
    int n = 0;
    for (auto _ : state) {
        // The counter only goes up, so no text comes back within a run and a render kept from an
        // earlier frame cannot be used again.
        label->text = "得分 " + std::to_string(n++);
        runtime.Frame();
    }
}
BENCHMARK(BM_ChangingLabel)->Unit(benchmark::kMicrosecond);

}  // namespace
