/*
 * Runs the frame loop and owns the scenes, component list, routines and clocks it works on. Frame
 * advances time first, then runs starts, fixed steps, updates, routines and late updates with
 * hooks between them, and leaves destroys, a scene load and list cleanup to the end. Hooks and
 * component methods may change the lists being walked, so loops go by index, a leaving component
 * or hook only blanks its slot, and Compact closes the gaps once the walks are over.
 */
#include "engine/scene/Runtime.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/assets/LaterData.h"
#include "engine/audio/Audio.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;
constexpr double kMaxFrameSeconds = 0.25;  // a stalled frame must not turn into a burst of steps
constexpr int kMaxFixedStepsPerFrame = 8;

// A function-local static exists from its first use, so resets can be added before any Runtime is
// made.
std::vector<std::function<void()>>& StaticResets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

Runtime::Runtime(std::unique_ptr<IClock> clock)
    : clock_(clock ? std::move(clock) : std::make_unique<FixedClock>(1.0 / 60.0)),
      routines_(std::make_unique<RoutineScheduler>()),
      active_(std::make_unique<Scene>("Untitled", -1)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    // A throw here leaves g_current pointing at the first runtime, because the destructor of a
    // half-built object does not run.
    if (g_current) throw std::logic_error("only one Runtime may exist at a time");
    g_current = this;
}

Runtime::~Runtime() {
    // Tear down while the runtime is still reachable, so OnDisable/OnDestroy can use it.
    auto clearScene = [](Scene& scene) {
        while (!scene.roots_.empty()) DestroyImmediate(scene.roots_.back().get());
    };
    clearScene(*active_);
    clearScene(*persistent_);
    routines_->StopAll();
    // Resets run after the scenes and routines are gone but before g_current is cleared, so they
    // can still call Get.
    for (auto& reset : StaticResets()) reset();
    g_current = nullptr;
}

Runtime& Runtime::Get() {
    if (!g_current) throw std::logic_error("no Runtime is running");
    return *g_current;
}

Runtime* Runtime::Current() {
    return g_current;
}

void Runtime::AddStaticReset(std::function<void()> reset) {
    StaticResets().push_back(std::move(reset));
}

int Runtime::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    hooks_.push_back({nextHookId_, phase, std::move(hook)});
    return nextHookId_++;
}

void Runtime::RemoveFrameHook(int id) {
    // The entry stays, because RunHooks may be walking the list; it skips entries without a
    // function.
    for (auto& h : hooks_)
        if (h.id == id) h.fn = nullptr;
}

void Runtime::RunHooks(FramePhase phase) {
    // The size is read anew each time, so a hook added for the phase now running is called in this
    // same pass.
    for (size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].phase != phase || !hooks_[i].fn) continue;
        auto fn = hooks_[i].fn;  // a hook may add or remove hooks
        fn();
    }
}

void Runtime::Register(Component* component) {
    component->registryIndex_ = components_.size();
    components_.push_back(component);
}

void Runtime::Unregister(Component* component) {
    const size_t at = component->registryIndex_;
    // Covers a component that was never registered or has already left: its index is then the
    // largest size_t, beyond any list.
    if (at >= components_.size() || components_[at] != component) return;
    components_[at] = nullptr;
    component->registryIndex_ = static_cast<size_t>(-1);
    hasHoles_ = true;
}

void Runtime::QueueStart(Component* component) {
    pendingStarts_.emplace_back(component);
}

void Runtime::QueueDestroy(Object* object) {
    if (object->destroyPending_) return;
    object->destroyPending_ = true;
    // The token is kept beside the raw pointer because the object may be destroyed some other way
    // before its turn comes.
    pendingDestroys_.emplace_back(object->lifeToken(), object);
}

template <class Fn>
void Runtime::ForEachLiveComponent(Fn&& fn) {
    const size_t count = components_.size();  // components added meanwhile wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        // The state is tested just before each call, so a component switched off by an earlier one
        // in this pass is skipped.
        if (c && c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) fn(c);
    }
}

void Runtime::RunStarts() {
    // Components queued by a Start are reached in this same pass, as the size is read anew.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i].get();
        // Switching off and on again before the first Start queues a component twice; started_
        // lets only one entry through. A disabled one is dropped here, and SetEnabled queues it
        // again.
        if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    pendingStarts_.clear();
}

void Runtime::WakeBy(double unscaledTime) {
    // The earliest request wins. Frame resets it to infinity, so a request lasts only until the
    // next frame begins.
    wakeBy_ = std::min(wakeBy_, unscaledTime);
}

void Runtime::Frame() {
    inFrame_ = true;
    wakeBy_ = std::numeric_limits<double>::infinity();
    const double dt = std::clamp(clock_->NextFrameSeconds(), 0.0, kMaxFrameSeconds);
    time_.unscaledDelta = static_cast<float>(dt);
    time_.delta = static_cast<float>(dt * time_.timeScale);
    time_.time += time_.delta;
    time_.unscaledTime += dt;
    time_.realtime += dt;
    // Counted up before any hook or component runs, so waits begun in this frame carry its number.
    ++time_.frameCount;

    input_.BeginFrame();
    RunHooks(FramePhase::EarlyUpdate);
    RunStarts();

    time_.fixedAccumulator += time_.delta;
    int steps = 0;
    // At 60 frames a second the first frame saves up 0.0167 and takes no step; the second reaches
    // 0.0333, takes one step of 0.02 and keeps 0.0133.
    while (time_.fixedAccumulator + 1e-9 >= time_.fixedDelta && steps < kMaxFixedStepsPerFrame) {
        time_.inFixedStep = true;
        ForEachLiveComponent([](Component* c) { c->FixedUpdate(); });
        RunHooks(FramePhase::FixedUpdate);
        time_.inFixedStep = false;
        time_.fixedAccumulator -= time_.fixedDelta;
        ++steps;
    }
    // Time left over at the limit is dropped, not caught up later: a delta of 0.25 would need 12
    // steps, but 8 run and the rest is forgotten.
    if (steps == kMaxFixedStepsPerFrame) time_.fixedAccumulator = 0;

    ForEachLiveComponent([](Component* c) { c->Update(); });
    RunHooks(FramePhase::Update);
    routines_->Tick(time_.frameCount, time_.time, time_.unscaledTime);
    RunHooks(FramePhase::PreLateUpdate);
    ForEachLiveComponent([](Component* c) { c->LateUpdate(); });
    RunHooks(FramePhase::LateUpdate);
    RunHooks(FramePhase::Render);
    RunHooks(FramePhase::EndOfFrame);

    ProcessDestroys();
    // A later scene may need files that have not arrived yet: it waits for them, frame by frame.
    if (pendingScene_ >= 0 && LaterData::Ready()) {
        // Cleared before the load, so a scene asked for while this one is being built is kept for
        // a later frame.
        const int index = std::exchange(pendingScene_, -1);
        LoadSceneNow(index);
    }
    Compact();
    inFrame_ = false;
}

void Runtime::ProcessDestroys() {
    // Destroying may queue more destroys (OnDestroy of one object destroying another).
    while (!pendingDestroys_.empty()) {
        // Taking the batch out lets new requests land in an empty list without disturbing this
        // loop.
        auto batch = std::move(pendingDestroys_);
        pendingDestroys_.clear();
        for (auto& [token, object] : batch)
            if (token->alive) DestroyImmediate(object);
    }
}

void Runtime::Compact() {
    if (!hasHoles_) return;
    std::erase(components_, nullptr);
    // Unregister finds a component by its stored index, so all of them must be renumbered after
    // the gaps close.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = i;
    hasHoles_ = false;
    std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
}

// Roots are passed on whether active or not; FindObjectsOfType makes its own check. Roots added to
// a scene during its walk are left out, and the second bound guards against a list that shrinks.
void Runtime::ForEachRoot(const std::function<void(SceneObject*)>& fn) const {
    for (Scene* scene : {active_.get(), persistent_.get()}) {
        const size_t count = scene->roots().size();
        for (size_t i = 0; i < count && i < scene->roots().size(); ++i) fn(scene->roots()[i].get());
    }
}

void Runtime::Pause(bool paused) {
    paused_ = paused;
    // Music and sounds hold still while the app is away, and go on where they were.
    Audio::Hold(Audio::HoldReason::AppPaused, paused);
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = components_[i]; c && c->awoken_ && !c->destroyed_ && c->isActiveAndEnabled())
            c->OnApplicationPause(paused);
}

void Runtime::Quit() {
    if (!quitSent_) {
        // Set before the loop, so an OnApplicationQuit that calls Quit again does not send the
        // hook a second time.
        quitSent_ = true;
        const size_t count = components_.size();
        for (size_t i = 0; i < count; ++i)
            if (Component* c = components_[i]; c && c->awoken_ && !c->destroyed_ && c->isActiveAndEnabled())
                c->OnApplicationQuit();
    }
    quitRequested_ = true;
}

void Runtime::LoadSceneNow(int buildIndex) {
    std::string name;
    SceneBuilder builder;
    // Looked up before anything is destroyed, so an unknown index leaves the present scene as it
    // was.
    if (!SceneManager::Describe(buildIndex, name, builder)) {
        Log::Error("Scene with build index {0} is not registered", buildIndex);
        return;
    }
    while (!active_->roots_.empty()) DestroyImmediate(active_->roots_.back().get());
    // The old roots are destroyed while their scene is still the active one, and the builder runs
    // only once the new scene has taken its place. The persistent scene is not touched.
    active_ = std::make_unique<Scene>(name, buildIndex);
    builder();
}

}  // namespace engine
