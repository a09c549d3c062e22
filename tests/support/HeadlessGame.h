#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

#include "engine/app/App.h"
#include "engine/driver/Driver.h"

namespace testsupport {

// The game run in-process, headless, and operated through the automation driver: how the play and
// end-to-end tests start it. A test gives the options and what to register (the scene registry is
// cleared first); the scene is loaded and the driver attached.
class HeadlessGame {
  public:
    using Json = nlohmann::ordered_json;

    ~HeadlessGame() { Stop(); }

    // False, with a test failure, when the app does not start.
    bool Start(engine::AppOptions options, const std::function<void()>& registerScene,
               const std::string& scene);
    // Drops the driver, the app and the registered scenes.
    void Stop();

    // One driver command; its reply is expected to be ok.
    Json Send(const Json& command);
    // One driver command, whatever its reply.
    Json TrySend(const Json& command);

    std::unique_ptr<engine::App> app;
    std::unique_ptr<engine::Driver> driver;
};

}  // namespace testsupport
