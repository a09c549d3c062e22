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
#include "support/HeadlessGame.h"
#include "support/LogCapture.h"

// One of the game's scenes, loaded headless as the binary would load it and operated through the
// automation driver as a tester would.
class GameSceneTest : public ::testing::Test {
  protected:
    using Json = nlohmann::ordered_json;

    void StartScene(const std::string& scene, engine::Vector2 screen) {
        engine::AppOptions options;
        options.headlessScreen = screen;
        game_.Start(
            options,
            [] {
                RegisterGameComponents();
                RegisterGameScenes();
            },
            scene);
    }
    void TearDown() override { game_.Stop(); }

    Json Send(const Json& command) { return game_.Send(command); }
    Json Find(const std::string& target) { return Send({{"cmd", "find"}, {"target", target}})["object"]; }

    testsupport::LogCapture log;
    testsupport::HeadlessGame game_;
    std::unique_ptr<engine::App>& app = game_.app;
    std::unique_ptr<engine::Driver>& driver = game_.driver;
};
