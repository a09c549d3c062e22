// What screens pay for templates: instantiating a big panel, and one headless frame of the
// development gallery (update and software render).
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/GalleryPanel.h"
#include "app/GameComponents.h"
#include "app/GameScenes.h"

#include <memory>
#include <string>

#include "engine/app/App.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/template/Template.h"
#include "engine/template/TemplateScene.h"

using namespace engine;

namespace {

// 1 panel, 20 rows, 14 cells a row (each an image with a label): 301 objects.
std::string PanelText() {
    std::string rows;
    for (int r = 0; r < 20; ++r) {
        std::string cells;
        for (int c = 0; c < 14; ++c) {
            // JSON allows no comma after the last element, so the comma goes in front of every
            // cell but the first. Rows do the same below.
            if (c) cells += ",";
            cells +=
                R"({"name": "Cell)" + std::to_string(c) + R"(", "rect": {"anchoredPosition": [)" +
                std::to_string(c * 70) +
                R"(, 0], "sizeDelta": [64, 64]}, "components": [{"type": "Image", "fields": {"color": "#AABBCCFF"}},
                        {"type": "Label", "fields": {"text": "货", "fontSize": 30}}]})";
        }
        if (r) rows += ",";
        // Rows step down by 70 as cells step right by 70, so the 64-unit cells keep gaps of 6 both
        // ways. Row 19 sits at y -1330.
        rows += R"({"name": "Row)" + std::to_string(r) + R"(", "rect": {"anchoredPosition": [0, )" +
                std::to_string(-r * 70) + R"(]}, "children": [)" + cells + "]}";
    }
    return R"({"name": "Panel", "children": [)" + rows + "]}";
}

void BM_Instantiate300ObjectTemplate(benchmark::State& state) {
    Runtime runtime(std::make_unique<FixedClock>(1.0 / 60.0));
    // Parsed once outside the loop, so the timing covers making the objects and not reading the
    // text.
    auto panel = Template::Parse("Bench/Panel", PanelText(), "bench");
    SceneObject* parent = SceneObject::Create("Parent");
    for (auto _ : state) {
        SceneObject* made = Instantiate(*panel, parent);
        state.PauseTiming();
        // Removes the panel at once, with the clock paused. Otherwise the parent would gain 301
        // objects per iteration, and later iterations would run in an ever larger scene.
        DestroyImmediate(made);
        state.ResumeTiming();
    }
    // The 301 must follow the row and cell counts in PanelText, or the rate per object comes out
    // wrong.
    state.SetItemsProcessed(state.iterations() * 301);
}
BENCHMARK(BM_Instantiate300ObjectTemplate)->Unit(benchmark::kMicrosecond);

void BM_GalleryHeadlessFrame(benchmark::State& state) {
    AppOptions options;
    options.headless = true;
    App app(options);
    std::string error;
    if (!app.Init(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Both registrations come before LoadScene, which asks for the scene by name.
    RegisterGameComponents();
    RegisterGameScenes();
    SceneManager::LoadScene("gallery");
    // The panel arrives from the "ui" bundle on the loader thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!FindObjectOfType<GalleryPanel>() && std::chrono::steady_clock::now() < deadline) app.Step();
    // The wait ends either because the panel is there or because 30 seconds have passed, so this
    // second look tells the two apart. Without it a failed load would be timed as an empty scene.
    if (!FindObjectOfType<GalleryPanel>()) {
        state.SkipWithError("the gallery panel did not arrive");
        return;
    }
    // Ten untimed frames let the work of the panel's first frames pass before measuring.
    for (int i = 0; i < 10; ++i) app.Step();
    for (auto _ : state) app.Step();
}
BENCHMARK(BM_GalleryHeadlessFrame)->Unit(benchmark::kMillisecond);

}  // namespace
