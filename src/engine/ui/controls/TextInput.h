#pragma once

namespace engine {

// Switches the platform's text entry (keyboard text events, IME, on-screen keyboard) on while an
// input field has focus. The window platform installs its hooks; without them (headless runs,
// tests) starting and stopping only track the state.
class TextInput {
  public:
    using Hook = void (*)();

    // Either hook may be null. Passing nulls restores the default.
    static void SetHooks(Hook start, Hook stop);
    static void Start();
    static void Stop();
    static bool active();
};

}  // namespace engine
