#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <sstream>
#include <string>

#include "AdManagerFixture.h"
#include "engine/app/App.h"
#include "engine/driver/Driver.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "services/LoginSceneBuilder.h"
#include "services/ServicesComponents.h"
#include "services/ServicesDriver.h"
#include "services/login/LocalLoginPlatform.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

// The login scene headless, as the game starts it (build index 0, the game scene after it),
// operated through the automation driver, with a persistent folder of its own.
class LoginSceneFixture : public ::testing::Test {
  protected:
    using Json = nlohmann::ordered_json;

    void SetUp() override {
        engine::Paths::SetPersistentData(persistent.path());
        engine::Prefs::ResetForTests();
    }
    void TearDown() override {
        Stop();
        engine::Prefs::ResetForTests();
        engine::Paths::SetPersistentData({});
    }

    // One start of the game, on the login scene.
    // A third of the reference screen by default: quicker frames.
    void Start(const Json& loginSettings = Json::object(), engine::Vector2 screen = {360, 640}) {
        engine::AppOptions options;
        options.headless = true;
        options.headlessScreen = screen;
        app = std::make_unique<engine::App>(options);
        std::string error;
        ASSERT_TRUE(app->Init(error)) << error;
        engine::SceneManager::ClearRegistry();
        RegisterServicesComponents();
        RegisterServicesDriver();
        engine::SceneManager::Register("login", LoginSceneBuilder());
        engine::SceneManager::Register("game", [] { engine::SceneObject::Create("Main"); });
        ServicesConfig::Set(TestServicesConfig());
        driver = std::make_unique<engine::Driver>(*app);
        if (!loginSettings.empty()) {
            Json command{{"cmd", "login"}};
            command.update(loginSettings);
            Send(command);
        }
        engine::SceneManager::LoadScene(0);
    }
    // Ends the run the way quitting the game does (preferences saved).
    void Stop() {
        if (app && !app->quitRequested()) app->RequestQuit();
        driver.reset();
        app.reset();
        engine::SceneManager::ClearRegistry();
    }

    Json Send(const Json& command) {
        Json reply = Json::parse(driver->Handle(command.dump()));
        EXPECT_TRUE(reply["ok"].get<bool>()) << command << " -> " << reply;
        return reply;
    }
    Json Wait(double seconds) { return Send({{"cmd", "wait"}, {"seconds", seconds}}); }
    Json Click(const std::string& target) { return Send({{"cmd", "click"}, {"target", target}}); }
    Json State() { return Send({{"cmd", "state"}, {"what", "login"}})["state"]; }
    bool Shown(const std::string& target) {
        Json reply = Json::parse(driver->Handle(Json{{"cmd", "find"}, {"target", target}}.dump()));
        return reply["ok"].get<bool>() && reply["object"]["activeInHierarchy"].get<bool>();
    }
    Json Find(const std::string& target) { return Send({{"cmd", "find"}, {"target", target}})["object"]; }
    std::string TextOf(const std::string& target) {
        return Send({{"cmd", "find"}, {"target", target}})["object"]["text"].get<std::string>();
    }
    // Starts, waits for the platform's card and signs in as the guest.
    void SignInAsGuest(const Json& loginSettings = Json::object()) {
        Start(loginSettings);
        Wait(0.6);
        Click("guestBtn");
        Send({{"cmd", "step"}, {"frames", 2}});
    }

    testsupport::TempDir persistent;
    testsupport::LogCapture log;
    std::unique_ptr<engine::App> app;
    std::unique_ptr<engine::Driver> driver;
};
