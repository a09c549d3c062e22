// Tween costs a busy screen pays each frame: many shortcut tweens playing, and the win
// presentation's sequence being built and played to the end.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/scene/Runtime.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UIRect.h"

using namespace engine;

namespace {

void BM_EndlessTweensPerFrame(benchmark::State& state) {
    Runtime runtime(std::make_unique<FixedClock>(1.0 / 60.0));
    SceneObject* root = SceneObject::Create("Root");
    for (int i = 0; i < state.range(0); ++i) {
        SceneObject* tile = SceneObject::Create("Tile", root);
        // With -1 loops the tweens never finish, so their number stays the same however many
        // iterations run. Yoyo swings the scale back and forth, each way taking 0.5 s or 30
        // frames.
        Tweens::DOScale(tile->rect(), 1.2f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    }
    for (auto _ : state) runtime.Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EndlessTweensPerFrame)->Arg(100)->Arg(2000);

void BM_SequenceBuiltAndPlayedThrough(benchmark::State& state) {
    Runtime runtime(std::make_unique<FixedClock>(1.0 / 60.0));
    SceneObject* group = SceneObject::Create("Group");
    float progress = 0;
    for (auto _ : state) {
        // The second scale brings the group back to 1.0, so every iteration starts from the same
        // state.
        Tweens::Sequence()
            .AppendInterval(0.3f)
            .Append(Tweens::DOScale(group->rect(), 1.1f, 0.25f))
            .Append(Tweens::DOScale(group->rect(), 1.0f, 0.25f))
            .Append(Tweens::Float(0, 1, 1.2f, [&](float p) { progress = p; }));
        // The steps add up to 0.3 + 0.25 + 0.25 + 1.2 = 2.0 s, which is 120 frames of 1/60 s; one
        // more leaves room for rounding. If a step gets longer, this count must grow, or
        // unfinished sequences pile up.
        for (int frame = 0; frame < 121; ++frame) runtime.Frame();
    }
    benchmark::DoNotOptimize(progress);
}
BENCHMARK(BM_SequenceBuiltAndPlayedThrough);

}  // namespace
