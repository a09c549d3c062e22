#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class IAudioBackend;

// The backend the audio players sound through, one at a time. Installing one hooks it into the
// running frame loop, which lets it keep time once per frame. Players made before any backend
// was installed get the null backend. The backend is dropped when the runtime ends.
class Audio {
  public:
    // The installed backend; installs the null backend when there is none.
    static IAudioBackend& Backend();
    static bool HasBackend();
    // Changes whenever another backend is installed or the backend is dropped: a voice id is
    // meaningful only to the backend of the generation it was started in.
    static uint64_t Generation();

    // Keeps time, plays nothing: headless runs and tests.
    static void UseNull();
    // Opens the default audio device through SDL_mixer; false with the reason when none opens.
    static bool UseDevice(std::string& error);
    // A window's sound: players sound at once, the device itself opens on OpenLateDevice (after
    // the first frame is on screen) and plays from then what is still sounding; without a device
    // the game runs silent (LateDeviceBackend).
    static void UseDeviceLater();
    // Opens the device UseDeviceLater waits for; nothing when another backend is installed or
    // the device was tried before. True when that device is open.
    static bool OpenLateDevice();
    static void Use(std::unique_ptr<IAudioBackend> backend);

    // Why the sound may hold still: the app is paused (in the background, its window minimised)
    // or its window lost the focus. While any holds, nothing sounds and voices keep their places.
    enum class HoldReason { AppPaused, WindowUnfocused };
    static void Hold(HoldReason reason, bool held);
    static bool Held();
    // Drops the backend; players still holding voices of it start afresh on their next Play.
    static void Reset();
};

}  // namespace engine
