/*
 * Holds the one backend that players sound through, together with what must outlast a change of
 * backend: the generation, the hold reasons and the runtime whose frames drive it. Installing a
 * backend passes through Use, which raises the generation, so that ids from the previous backend
 * can be told apart, and passes on the current hold. A frame hook then advances whichever backend
 * is installed, except while a hold is on.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/LateDeviceBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

struct AudioState {
    std::unique_ptr<IAudioBackend> backend;
    LateDeviceBackend* late = nullptr;  // the backend, while it is one waiting for its device
    uint64_t generation = 1;
    Runtime* hookedRuntime = nullptr;
    bool resetRegistered = false;
    unsigned holds = 0;  // one bit per HoldReason
};

AudioState& State() {
    static AudioState state;
    return state;
}

void RegisterReset() {
    AudioState& s = State();
    if (s.resetRegistered) return;
    s.resetRegistered = true;
    // Voices belong to the run that started them; the next run installs its own backend.
    Runtime::AddStaticReset([] {
        // Forgotten so that a later runtime gets its own hook, even if it is created at the same
        // address.
        State().hookedRuntime = nullptr;
        State().holds = 0;
        Audio::Reset();
    });
}

// Time moves on for the voices before any game code of the frame asks whether they still play.
void EnsureFrameHook() {
    Runtime* runtime = Runtime::Current();
    AudioState& s = State();
    if (!runtime || s.hookedRuntime == runtime) return;
    s.hookedRuntime = runtime;
    // The hook looks the backend up on each frame instead of capturing it, so one hook per runtime
    // is enough however often the backend changes.
    runtime->AddFrameHook(FramePhase::EarlyUpdate, [] {
        if (auto& backend = State().backend; backend && State().holds == 0)
            backend->Advance(Time::unscaledDeltaTime());
    });
}

}  // namespace

IAudioBackend& Audio::Backend() {
    if (!State().backend) UseNull();
    EnsureFrameHook();
    return *State().backend;
}

bool Audio::HasBackend() {
    return State().backend != nullptr;
}

void Audio::Use(std::unique_ptr<IAudioBackend> backend) {
    RegisterReset();
    State().late = nullptr;
    State().backend = std::move(backend);
    ++State().generation;
    // A hold may have begun before this backend existed, so it is told at once.
    if (State().backend) State().backend->Hold(Held());
    EnsureFrameHook();
}

void Audio::Hold(HoldReason reason, bool held) {
    AudioState& s = State();
    const unsigned bit = 1u << static_cast<unsigned>(reason);
    const bool before = Held();
    s.holds = held ? (s.holds | bit) : (s.holds & ~bit);
    // Only the first reason set and the last one cleared reach the backend. With both set, holds
    // is 3; clearing AppPaused leaves 2, still held, and no call is made.
    if (Held() != before && s.backend) s.backend->Hold(Held());
}

bool Audio::Held() {
    return State().holds != 0;
}

void Audio::UseNull() {
    Use(std::make_unique<NullAudioBackend>());
}

bool Audio::UseDevice(std::string& error) {
    // Opened before anything is replaced, so a failure leaves the current backend in place.
    auto backend = SdlMixerBackend::Open(error);
    if (!backend) return false;
    Use(std::move(backend));
    return true;
}

void Audio::UseDeviceLater() {
    auto late = std::make_unique<LateDeviceBackend>(
        [](std::string& error) -> std::unique_ptr<IAudioBackend> { return SdlMixerBackend::Open(error); });
    LateDeviceBackend* waiting = late.get();
    Use(std::move(late));
    // Set after Use, which clears `late`. The pointer does not own the backend.
    State().late = waiting;
}

bool Audio::OpenLateDevice() {
    LateDeviceBackend* late = State().late;
    return late && late->Open();
}

uint64_t Audio::Generation() {
    return State().generation;
}

void Audio::Reset() {
    State().late = nullptr;
    State().backend.reset();
    ++State().generation;
}

}  // namespace engine
