/*
 * Builds a headless app, loads one scene into it and lets a derived test drive that scene with
 * JSON commands. StartScene comes first in a test, because Send and Find talk through the driver
 * it creates. Scene registration is shared by the whole process, so it is cleared both before a
 * scene is loaded and after the test.
 */
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "app/GameComponents.h"
#include "app/GameScenes.h"
#include "engine/app/App.h"
#include "engine/driver/Driver.h"
#include "engine/scene/Scene.h"
#include "support/LogCapture.h"

// One of the game's scenes, loaded headless as the binary would load it and operated through the
// automation driver as a tester would.
class GameSceneTest : public ::testing::Test {
  protected:
    using Json = nlohmann::ordered_json;

    void StartScene(const std::string& scene, engine::Vector2 screen) {
        engine::AppOptions options;
        options.headless = true;
        options.headlessScreen = screen;
        app = std::make_unique<engine::App>(options);
        std::string error;
        ASSERT_TRUE(app->Init(error)) << error;
        engine::SceneManager::ClearRegistry();
        RegisterGameComponents();
        RegisterGameScenes();
        engine::SceneManager::LoadScene(scene);
        driver = std::make_unique<engine::Driver>(*app);
    }
    void TearDown() override {
        driver.reset();
        app.reset();
        engine::SceneManager::ClearRegistry();
    }

    Json Send(const Json& command) {
        Json reply = Json::parse(driver->Handle(command.dump()));
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void; a refused
        // command is reported and its reply still returned.
        EXPECT_TRUE(reply["ok"].get<bool>()) << command << " -> " << reply;
        return reply;
    }
    Json Find(const std::string& target) { return Send({{"cmd", "find"}, {"target", target}})["object"]; }

    testsupport::LogCapture log;
    std::unique_ptr<engine::App> app;
    std::unique_ptr<engine::Driver> driver;
};
