#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/App.h"
#include "engine/data/JsonText.h"
#include "engine/driver/Driver.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/Button.h"
#include "targets/FuzzTargets.h"

namespace fuzz {
namespace {

struct Session {
    std::unique_ptr<engine::App> app;
    std::unique_ptr<engine::Driver> driver;
};

// One headless game for every input, with a canvas and a button to aim at.
Session& OpenSession() {
    static Session session = [] {
        // Never the player's own saves: the tests and make fuzz name a scratch folder.
        if (!std::getenv("TIDY_PERSISTENT_DIR")) std::abort();
        engine::AppOptions options;
        options.headless = true;
        options.headlessScreen = {360, 640};
        Session s{std::make_unique<engine::App>(options), nullptr};
        std::string error;
        if (!s.app->Init(error)) std::abort();
        s.driver = std::make_unique<engine::Driver>(*s.app);
        engine::SceneObject* canvas = engine::SceneObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        engine::SceneObject* button = engine::SceneObject::Create("okBtn", canvas);
        button->rect().sizeDelta = {200, 100};
        button->AddComponent<engine::Image>();
        button->AddComponent<engine::Button>();
        return s;
    }();
    return session;
}

// Commands that would write files, end the session or run for as long as they are asked to
// (a million frames is a fair request, and no fault) are left out.
bool Harmless(const std::string& line) {
    nlohmann::ordered_json command;
    try {
        command = engine::ReadJson(line);
    } catch (const engine::JsonTextError&) {
        return true;
    }
    if (!command.is_object()) return true;
    auto cmd = command.find("cmd");
    if (cmd == command.end() || !cmd->is_string()) return true;
    if (*cmd == "screenshot" || *cmd == "quit") return false;
    for (const char* key : {"frames", "seconds", "steps"}) {
        auto it = command.find(key);
        if (it != command.end() && it->is_number() && it->get<double>() > 100) return false;
    }
    return true;
}

}  // namespace

// Lines of driver commands, each answered as the driver answers its standard input.
void ReadDriverCommands(std::string_view input) {
    Session& session = OpenSession();
    while (!input.empty()) {
        const size_t end = input.find('\n');
        const std::string line(input.substr(0, end));
        input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
        if (Harmless(line)) (void)session.driver->Handle(line);
    }
    session.app->runtime().Pause(false);
}

}  // namespace fuzz
