/*
 * Keeps one shared active flag and two optional hooks; the flag changes before the hook runs, so a
 * hook that calls active() sees the new state.
 */
#include "engine/ui/controls/TextInput.h"

namespace engine {
namespace {
TextInput::Hook startHook = nullptr;
TextInput::Hook stopHook = nullptr;
bool isActive = false;
}  // namespace

void TextInput::SetHooks(Hook start, Hook stop) {
    startHook = start;
    stopHook = stop;
}

void TextInput::Start() {
    isActive = true;
    if (startHook) startHook();
}

void TextInput::Stop() {
    isActive = false;
    if (stopHook) stopHook();
}

bool TextInput::active() {
    return isActive;
}

}  // namespace engine
