// Frame-loop costs that every screen pays: resuming routines and firing play events.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/EventCenter.h"
#include "engine/scene/Runtime.h"

using namespace engine;

namespace {

class Ticker : public Component {
  public:
    int ticks = 0;
    // The loop has no end, so a started routine stays alive and costs one resume in each frame.
    Routine Loop() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
};

void BM_RoutinesResumedPerFrame(benchmark::State& state) {
    Runtime runtime(std::make_unique<FixedClock>(1.0 / 60.0));
    auto* host = SceneObject::Create("Host")->AddComponent<Ticker>();
    // All routines run on the one host and share its counter, so the argument changes the number
    // of routines and not the number of components.
    for (int i = 0; i < state.range(0); ++i) host->StartRoutine(host->Loop());
    for (auto _ : state) runtime.Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RoutinesResumedPerFrame)->Arg(10)->Arg(1000);

void BM_RoutineStartAndFinish(benchmark::State& state) {
    Runtime runtime(std::make_unique<FixedClock>(1.0 / 60.0));
    auto* host = SceneObject::Create("Host")->AddComponent<Ticker>();
    struct Once {
        // Has no co_await, so the routine finishes the first time it is resumed. It writes through
        // the pointer, so n must outlive it.
        static Routine Run(int* n) {
            ++*n;
            co_return;
        }
    };
    int n = 0;
    for (auto _ : state) host->StartRoutine(Once::Run(&n));
    // Runs one frame after the timed loop, outside the measurement.
    runtime.Frame();
    benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_RoutineStartAndFinish);

class Sink {
  public:
    int hits = 0;
    void OnMove() { ++hits; }
};

void BM_EventTrigger(benchmark::State& state) {
    Runtime runtime;
    EventCenter& events = *EventCenter::Instance();
    // The vector gets its full size before any listener is added. Growing it later would move the
    // sinks and leave the registered pointers dangling.
    std::vector<Sink> sinks(static_cast<size_t>(state.range(0)));
    for (auto& s : sinks) events.AddEventListener(E_EventType::E_MapMove, &s, &Sink::OnMove);
    for (auto _ : state) events.EventTrigger(E_EventType::E_MapMove);
    // Items are handler calls, not triggers: with 100 sinks one trigger counts as 100.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EventTrigger)->Arg(2)->Arg(100);

}  // namespace
