#include "engine/app/Screen.h"

#include <SDL.h>

#include "engine/app/App.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlWindow.h"

namespace engine {

int Screen::width() {
    App* app = App::Current();
    return app ? static_cast<int>(app->platform().ScreenSize().x) : 1080;
}

int Screen::height() {
    App* app = App::Current();
    return app ? static_cast<int>(app->platform().ScreenSize().y) : 1920;
}

void Device::Vibrate() {
    Log::Info("Device vibrate");
}

bool System::OpenURL(const char* url) {
    if (!SdlWindow::window()) {
        Log::Info("OpenURL (no window): {0}", url);
        return false;
    }
    return SDL_OpenURL(url) == 0;
}

bool System::SetClipboardText(const char* text) {
    if (!SdlWindow::window()) return false;
    return SDL_SetClipboardText(text) == 0;
}

void System::Quit() {
    if (App* app = App::Current()) app->RequestQuit();
}

}  // namespace engine
