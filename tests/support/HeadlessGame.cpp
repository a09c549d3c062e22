/*
 * Boots a headless App, loads one scene from a freshly cleared registry and passes JSON commands
 * to it as text through the Driver.
 */
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"

namespace testsupport {

bool HeadlessGame::Start(engine::AppOptions options, const std::function<void()>& registerScene,
                         const std::string& scene) {
    options.headless = true;
    app = std::make_unique<engine::App>(options);
    std::string error;
    // After a failed first start the driver is still null, so no command may be sent.
    if (!app->Init(error)) {
        ADD_FAILURE() << error;
        return false;
    }
    engine::SceneManager::ClearRegistry();
    if (registerScene) registerScene();
    engine::SceneManager::LoadScene(scene);
    driver = std::make_unique<engine::Driver>(*app);
    return true;
}

void HeadlessGame::Stop() {
    // The driver was built on *app, so it goes first.
    driver.reset();
    app.reset();
    engine::SceneManager::ClearRegistry();
}

HeadlessGame::Json HeadlessGame::Send(const Json& command) {
    Json reply = TrySend(command);
    EXPECT_TRUE(reply["ok"].get<bool>()) << command << " -> " << reply;
    return reply;
}

HeadlessGame::Json HeadlessGame::TrySend(const Json& command) {
    return Json::parse(driver->Handle(command.dump()));
}

}  // namespace testsupport
