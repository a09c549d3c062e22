#pragma once

// What the menu tests share: the game's built data (levels, bundles, templates) with a fresh
// persistent folder, a frame loop, the panels made through the UI manager, and stand-ins for the
// game manager's switch and the advert service.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/ABMgr.h"
#include "core/UIMgr.h"
#include "engine/assets/TemplateSpriteSource.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/template/SpriteRefs.h"
#include "progress/LevelManager.h"
#include "screens/ScreenComponents.h"
#include "screens/ScreenHooks.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestRuntime.h"

namespace menus_test {

class MenuTest : public testsupport::IsolatedDataTest {
  protected:
    void SetUp() override {
        const auto builtData = engine::Paths::DataRoot();
        IsolatedDataTest::SetUp();
        engine::Paths::SetDataRoot(builtData);
        engine::InstallTemplateSpriteSource();  // the game's pictures, as the app serves them
        RegisterScreenComponents();
        ScreenHooks& hooks = ScreenHooks::Current();
        hooks = {};
        hooks.switchPanel = [this](MainScreen from, MainScreen to) { switches.push_back({from, to}); };
        hooks.showRewardedAd = [this](std::function<void()> onReward) {
            ++advertsShown;
            pendingReward = std::move(onReward);
        };
        hooks.setBoardDragEnabled = [this](bool enabled) { boardDrag.push_back(enabled); };
        ABMgr& bundles = *ABMgr::Instance();
        bundles.StartRoutine(bundles.Initialize());
    }
    void TearDown() override {
        ScreenHooks::Current() = {};
        runtime.Reset();
        engine::ClearTemplateSpriteSource();
        engine::TemplateSprites::SetResolver({});
        IsolatedDataTest::TearDown();
    }

    // The panel of class T, shown on a layer through the UI manager once its template arrived.
    template <class T>
    T& Show(E_UILayer layer = E_UILayer::Middle) {
        T* shown = nullptr;
        UIMgr::Instance()->ShowPanel<T>(layer, [&shown](T* panel) { shown = panel; });
        EXPECT_TRUE(StepUntil([&shown] { return shown != nullptr; })) << "the panel never arrived";
        return *shown;
    }

    // Steps frames until `done` holds, giving the bundle loader's thread time meanwhile.
    bool StepUntil(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames && !done(); ++i) {
            runtime.Step();
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    LevelManager& Levels() { return *LevelManager::Instance(); }
    void Pass(int chapter, int fromLevel, int toLevel) {
        for (int level = fromLevel; level <= toLevel; ++level)
            Levels().SetLevelState(chapter, level, LevelState::Passed);
    }
    std::string SavedPlayerData() const {
        return engine::File::ReadAllText(persistent.path() / "PlayerData.json").value_or("");
    }

    // A mouse drag in two moves, then the release.
    void Drag(engine::Vector2 from, engine::Vector2 to) {
        using Kind = engine::InputEvent::Kind;
        runtime.Inject(Kind::PointerButton, from, true);
        runtime.Inject(Kind::PointerMove, {(from.x + to.x) / 2, (from.y + to.y) / 2});
        runtime.Inject(Kind::PointerMove, to);
        runtime.Inject(Kind::PointerButton, to, false);
    }

    // Earns the reward of the advert shown last.
    void EarnReward() {
        ASSERT_TRUE(pendingReward) << "no advert was shown";
        auto reward = std::move(pendingReward);
        pendingReward = nullptr;
        reward();
    }

    testing_support::TestRuntime runtime;
    testsupport::LogCapture log;
    std::vector<std::pair<MainScreen, MainScreen>> switches;
    std::vector<bool> boardDrag;
    int advertsShown = 0;
    std::function<void()> pendingReward;
};

}  // namespace menus_test
