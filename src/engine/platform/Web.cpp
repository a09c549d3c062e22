#ifdef __EMSCRIPTEN__

#include "engine/platform/Web.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/app/App.h"
#include "engine/app/StartMark.h"
#include "engine/assets/LaterData.h"
#include "engine/driver/Driver.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/log/Log.h"
#include "engine/render/Letterbox.h"

namespace engine {
namespace {

void AfterWrite(const std::filesystem::path& path) {
    const std::string folder = kBrowserSaveFolder;
    if (path.string().rfind(folder + "/", 0) != 0) return;
    // The page gathers the writes of a frame into one write-back once the frame is over.
    MAIN_THREAD_ASYNC_EM_ASM({ Module['tidyshopPersist'](); });
}

// The game and the driver commands from the page, in the browser's frame loop.
struct BrowserLoop {
    std::unique_ptr<App> app;
    std::unique_ptr<Driver> driver;
    std::deque<std::pair<int, std::string>> waiting;  // commands sent while another runs
    std::optional<DriverCall> running;
    int runningId = 0;
    bool firstFrameTold = false;
    std::string stopped;  // why the game stopped, once an exception left a frame
};

BrowserLoop& Loop() {
    static BrowserLoop loop;
    return loop;
}

void Reply(int id, const std::string& line) {
    EM_ASM({ Module['tidyshopDriverReply']($0, UTF8ToString($1)); }, id, line.c_str());
}

// Starts the commands waiting, in order, until one needs frames.
void StartWaiting() {
    BrowserLoop& loop = Loop();
    while (!loop.running && !loop.waiting.empty()) {
        auto [id, line] = std::move(loop.waiting.front());
        loop.waiting.pop_front();
        DriverCall call = loop.driver->Start(line);
        if (call.WantsFrame()) {
            loop.running.emplace(std::move(call));
            loop.runningId = id;
        } else {
            Reply(id, call.reply());
        }
    }
}

void RunFrame() {
    BrowserLoop& loop = Loop();
    App& app = *loop.app;
    if (!app.quitRequested()) app.Step();
    if (!loop.firstFrameTold) {
        loop.firstFrameTold = true;
        EM_ASM({ Module['tidyshopFirstFrame'](); });
    }
    if (loop.running) {
        loop.running->FrameRan();
        if (!loop.running->WantsFrame()) {
            const int id = loop.runningId;
            const std::string reply = loop.running->reply();
            loop.running.reset();
            Reply(id, reply);
            StartWaiting();
        }
    }
    if (app.quitRequested() && !loop.running) {
        emscripten_cancel_main_loop();
        EM_ASM({ Module['tidyshopQuit'](); });
    }
}

// An exception that no game code caught ends the game, as it ends the desktop's process: the
// loop stops, the log and the page say why, and every driver command waiting is answered.
void Stop(const std::string& why) {
    BrowserLoop& loop = Loop();
    emscripten_cancel_main_loop();
    loop.stopped = "the game stopped: " + why;
    Log::Error("[Web] {0}", loop.stopped);
    const std::string reply = Driver::ErrorReply(loop.stopped);
    if (loop.running) Reply(loop.runningId, reply);
    loop.running.reset();
    for (const auto& [id, line] : loop.waiting) Reply(id, reply);
    loop.waiting.clear();
    EM_ASM({ Module['tidyshopFailed'](UTF8ToString($0)); }, loop.stopped.c_str());
}

void Frame() {
    try {
        RunFrame();
    } catch (const std::exception& e) {
        Stop(e.what());
    } catch (...) {
        Stop("an exception that is not a std::exception");
    }
}

}  // namespace

void ExpectLaterData() {
    LaterData::Expect();
}

void UseBrowserStorage() {
    Paths::SetPersistentData(kBrowserSaveFolder);
    File::SetWrittenHook(&AfterWrite);
}

void RunInBrowser(std::unique_ptr<App> app) {
    Loop().app = std::move(app);
    MarkStart("app-made");
    emscripten_set_main_loop(&Frame, 0, false);
}

void OpenInNewTab(const std::string& url) {
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, url.c_str());
}

void CopyToClipboard(const std::string& text) {
    EM_ASM(
        {
            var text = UTF8ToString($0);
            if (navigator.clipboard && navigator.clipboard.writeText)
                navigator.clipboard.writeText(text).catch(function(e) { console.log('clipboard: ' + e); });
        },
        text.c_str());
}

}  // namespace engine

// The page's window.tidyshop.driver(line): the reply comes through Module.tidyshopDriverReply(id, reply).
extern "C" EMSCRIPTEN_KEEPALIVE void tidyshop_driver(int id, const char* line) {
    using namespace engine;
    BrowserLoop& loop = Loop();
    if (!loop.app) {
        Reply(id, R"({"ok":false,"error":"the game has not started yet"})");
        return;
    }
    if (!loop.stopped.empty()) {
        Reply(id, Driver::ErrorReply(loop.stopped));
        return;
    }
    if (!loop.driver) loop.driver = std::make_unique<Driver>(*loop.app);
    loop.waiting.emplace_back(id, line ? line : "");
    StartWaiting();
}

// Where the game's screen lies in the canvas, in canvas pixels: "[x,y,width,height]". Driver
// coordinates are screen pixels from its top-left corner; the page turns them into page points
// (window.tidyshop.toPage).
extern "C" EMSCRIPTEN_KEEPALIVE const char* tidyshop_screen_area() {
    static std::string text;
    int width = 0, height = 0;
    emscripten_get_canvas_element_size("#canvas", &width, &height);
    const engine::Rect area = engine::Letterbox({static_cast<float>(width), static_cast<float>(height)});
    text = "[" + std::to_string(area.x) + "," + std::to_string(area.y) + "," + std::to_string(area.width) +
           "," + std::to_string(area.height) + "]";
    return text.c_str();
}

// The page has put the later data package into the file system.
extern "C" EMSCRIPTEN_KEEPALIVE void tidyshop_data_arrived() {
    engine::LaterData::Arrived();
    EM_ASM({
        if (Module['onDataReady']) Module['onDataReady']();
    });
}

#endif
