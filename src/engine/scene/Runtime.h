#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/input/Input.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace engine {

class Component;
class SceneObject;

struct TimeState {
    double time = 0;
    double unscaledTime = 0;
    double realtime = 0;
    float delta = 0;
    float unscaledDelta = 0;
    float fixedDelta = 0.02f;  // 50 Hz
    float timeScale = 1;
    int64_t frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;
    float DeltaForCaller() const { return inFixedStep ? fixedDelta : delta; }
};

// Points in the frame where engine services (event system, tweens, renderer) hook in.
enum class FramePhase { EarlyUpdate, FixedUpdate, Update, PreLateUpdate, LateUpdate, Render, EndOfFrame };

// The frame loop and everything alive in it: scenes, components, routines, time and input.
// One runtime exists at a time; the app (or a test) owns it.
class Runtime {
  public:
    explicit Runtime(std::unique_ptr<IClock> clock = nullptr);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Get();
    static Runtime* Current();

    // One whole frame: input, Start, FixedUpdate steps, Update, routines, LateUpdate, render,
    // then the deferred destroys and scene loads.
    void Frame();
    void Pause(bool paused);
    // Sends OnApplicationQuit to every component (once) and asks the app loop to stop.
    void Quit();
    bool quitRequested() const { return quitRequested_; }
    bool paused() const { return paused_; }

    TimeState& timeState() { return time_; }
    InputState& input() { return input_; }
    RoutineScheduler& routines() { return *routines_; }
    // Something changes by this unscaled time without a routine or a tween (a clock read in
    // Update): a window at rest wakes by then. Asked for again each frame; 0 or earlier: the
    // next frame is needed now.
    void WakeBy(double unscaledTime);
    double wakeBy() const { return wakeBy_; }

    int AddFrameHook(FramePhase phase, std::function<void()> hook);
    void RemoveFrameHook(int id);
    // Work that drops process-wide state (singletons) when a runtime ends; kept for later runtimes.
    static void AddStaticReset(std::function<void()> reset);

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    void LoadSceneNow(int buildIndex);
    void RequestSceneLoad(int buildIndex) { pendingScene_ = buildIndex; }
    bool inFrame() const { return inFrame_; }

    // Active roots of the active scene, then of the persistent scene, in hierarchy order.
    void ForEachRoot(const std::function<void(SceneObject*)>& fn) const;

    // Internal bookkeeping used by SceneObject and Component.
    void Register(Component* component);
    void Unregister(Component* component);
    void QueueStart(Component* component);
    void QueueDestroy(Object* object);

  private:
    void RunHooks(FramePhase phase);
    void RunStarts();
    template <class Fn>
    void ForEachLiveComponent(Fn&& fn);
    void ProcessDestroys();
    void Compact();

    std::unique_ptr<IClock> clock_;
    TimeState time_;
    InputState input_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<Component*> components_;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<std::pair<std::shared_ptr<LifeToken>, Object*>> pendingDestroys_;
    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
    int pendingScene_ = -1;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    bool quitSent_ = false;
    bool paused_ = false;
    bool hasHoles_ = false;
    double wakeBy_ = std::numeric_limits<double>::infinity();
};

// Finds the first active, enabled component of type T in the loaded scenes.
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

}  // namespace engine

#include "engine/scene/SceneObject.h"

namespace engine {

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> found;
    Runtime::Get().ForEachRoot([&](SceneObject* root) {
        if (!includeInactive && !root->activeSelf()) return;
        for (T* t : root->GetComponentsInChildren<T>(includeInactive))
            if (includeInactive || t->isActiveAndEnabled()) found.push_back(t);
    });
    return found;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

}  // namespace engine
