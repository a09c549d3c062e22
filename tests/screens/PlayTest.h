/*
 * Runs the whole game scene without a window and lets a test play it through driver commands:
 * step, wait, find, click and drag. StartGame comes first; it sets the start level, registers the
 * components and hooks, then steps frames until the game panel is there and the wanted level is
 * current. After that the helpers read objects by name or turn a written move such as "R1-1" into
 * a pointer drag across the board. TearDown stops the game before it takes the process-wide hooks
 * away again.
 */
#pragma once

// What the play-screen tests share: the game scene run headless in-process on its own data
// folder, operated through the automation driver, with adverts that reward at once.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <regex>
#include <string>

#include "board/BoardComponents.h"
#include "board/BoardMove.h"
#include "board/TargetMapManager.h"
#include "board/TileDragManager.h"
#include "board/TileMap.h"
#include "core/AudioDriverState.h"
#include "core/PoolObj.h"
#include "engine/app/App.h"
#include "engine/driver/Driver.h"
#include "engine/scene/Scene.h"
#include "engine/template/TemplateScene.h"
#include "progress/ItemManager.h"
#include "progress/LevelManager.h"
#include "screens/GameManager.h"
#include "screens/GamePanel.h"
#include "screens/RewardedAds.h"
#include "screens/ScreenComponents.h"
#include "support/HeadlessGame.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

class PlayTest : public ::testing::Test {
  protected:
    using Json = nlohmann::ordered_json;

    // Starts the game scene; with a level ("1-2") it goes straight to that level.
    void StartGame(int chapter = 0, int level = 0) {
        engine::AppOptions options;
        options.dataDir = data.path().string();
        // A fixed seed keeps the game's random choices the same from run to run.
        options.seed = 7;
        options.headlessScreen = screen;
        // Set before the game starts, because the scene reads it on its way up. Chapter 0 means no
        // chosen level.
        GameManager::SetStartLevel(chapter, level);
        ASSERT_TRUE(game_.Start(
            options,
            [this] {
                PoolObj::RegisterType();
                LevelManager::RegisterComponentType();
                RegisterBoardComponents();
                RegisterItemManager();
                RegisterScreenComponents();
                RegisterAudioDriverState();
                // The source can be asked while no level manager exists, so it answers null then
                // instead of creating one.
                TargetMapManager::SetCurrentLevelSource([]() -> const LevelData* {
                    LevelManager* levels = LevelManager::InstanceIfExists();
                    return levels ? levels->CurrentLevel() : nullptr;
                });
                // The reward is given inside the call that shows the advert, so no frame passes in
                // between. With rewardAdverts false the advert is still counted but pays nothing.
                // The callback holds this fixture, so TearDown has to uninstall it.
                RewardedAds::Install({[] { return true; },
                                      {},
                                      [this](std::function<void()> onReward) {
                                          ++advertsShown;
                                          if (rewardAdverts) onReward();
                                      }});
                engine::SceneManager::Register("game", engine::TemplateScene("Scenes/game"));
            },
            "game"));
        // The wait ends as soon as the game has started and gives up after 900 frames, so a start
        // that hangs fails the test instead of blocking it.
        for (int frame = 0; frame < 900 && !Started(chapter, level); ++frame) Step();
        ASSERT_TRUE(Started(chapter, level)) << "the game did not start";
        Step(5);
    }

    void TearDown() override {
        game_.Stop();
        RewardedAds::Uninstall();
        GameManager::SetStartLevel(0, 0);
        TargetMapManager::SetCurrentLevelSource(nullptr);
    }

    Json Send(const Json& command) { return game_.Send(command); }
    void Step(int frames = 1) { Send({{"cmd", "step"}, {"frames", frames}}); }
    void Wait(double seconds) { Send({{"cmd", "wait"}, {"seconds", seconds}}); }
    Json Find(const std::string& target) { return Send({{"cmd", "find"}, {"target", target}})["object"]; }
    void Click(const std::string& target) {
        Json reply = Send({{"cmd", "click"}, {"target", target}});
        // The reply names the object the pointer really reached. If another one lies on top, the
        // two differ and the test fails here, not later at a missing effect.
        EXPECT_EQ(reply["hit"], reply["target"]) << target << " is covered";
    }
    std::string Text(const std::string& target) { return Find(target)["text"].get<std::string>(); }
    // Whether the object exists and is shown; a panel not made yet is not shown.
    bool Shown(const std::string& target) {
        // A missing object is a normal answer here, so the command goes through TrySend and "ok"
        // is read before "object" is touched.
        const Json reply = game_.TrySend({{"cmd", "find"}, {"target", target}});
        return reply["ok"].get<bool>() && reply["object"]["activeInHierarchy"].get<bool>();
    }

    bool Started(int chapter, int level) const {
        GameManager* game = GameManager::InstanceIfExists();
        if (!game || !game->IsStarted() || !game->gamePanel) return false;
        // With chapter 0 any level will do; otherwise the current level must match, for example
        // "1-2" for chapter 1, level 2.
        return chapter == 0 || CurrentLevel() == std::to_string(chapter) + "-" + std::to_string(level);
    }

    GamePanel* Game() const {
        GameManager* game = GameManager::InstanceIfExists();
        return game ? game->gamePanel.get() : nullptr;
    }
    // Needs a running game: the manager is dereferenced without being created. Started() checks
    // the game first for that reason.
    LevelManager& Levels() const { return *LevelManager::InstanceIfExists(); }
    std::string CurrentLevel() const {
        const LevelData* level = Levels().CurrentLevel();
        return level ? level->GetFullLevelID() : "none";
    }

    // Drags the band of a move ("R1-1", "C0+1") with the pointer, as a player would, and lets the
    // release settle.
    void Play(const std::string& moveText) {
        const auto move = ParseBoardMove(moveText);
        ASSERT_TRUE(move) << moveText;
        TileMap* map = Game()->tileMap.get();
        const bool row = move->axis == BoardAxis::Row;
        // A cell of the band that holds a tile: a press on an empty cell starts no drag.
        TileCell cell{0, 0};
        // A row has as many cells as the map is wide, a column as many as it is high.
        const std::int32_t length = row ? map->Width() : map->Height();
        for (std::int32_t k = 0; k < length; ++k) {
            cell = row ? TileCell{k, move->line} : TileCell{move->line, k};
            if (map->Model().TileAt(cell.x, cell.y)) break;
        }
        const Json container = Find("TileMapContainer")["screenRect"];
        // Converts map units to screen pixels. With a container 900 pixels wide and 6 columns of
        // 100 units, the scale is 900 / 600 = 1.5 and a cell is 150 pixels wide.
        const float scale = container[2].get<float>() / (map->GetScaledCellSize().x * map->Width());
        const float cw = map->GetScaledCellSize().x * scale;
        const float ch = map->GetScaledCellSize().y * scale;
        const float x = container[0].get<float>() + (cell.x + 0.5f) * cw;
        // Cell rows count up from the bottom while screen y grows downwards, so y is measured back
        // from the container's lower edge. With the top at 400, a height of 600 and cells of 150,
        // the middle of row 0 is at 400 + 600 - 75 = 925.
        const float y = container[1].get<float>() + container[3].get<float>() - (cell.y + 0.5f) * ch;
        const float d = static_cast<float>(move->distance);
        // A positive distance moves a row to the right and a column up, which is why the column's
        // offset is subtracted.
        const Json to = row ? Json{x + d * cw, y} : Json{x, y - d * ch};
        Send({{"cmd", "drag"}, {"from", {x, y}}, {"to", to}, {"steps", 12}});
        Step(3);
    }
    void PlayAll(const std::string& moves) {
        // Moves are separated by white space, as in "R1-1 C0+1", and each one settles before the
        // next is read.
        std::istringstream in(moves);
        for (std::string move; in >> move;) Play(move);
    }
    // A move that leaves the level unsolved: back and forth on the bottom row.
    void PlayWaste(int count) {
        // Each "R0-1" takes back the "R0+1" before it, so an even count ends where it began and an
        // odd count leaves the row one cell off.
        for (int i = 0; i < count; ++i) Play(i % 2 == 0 ? "R0+1" : "R0-1");
    }

    engine::Vector2 screen{1080, 1920};  // the headless screen StartGame plays on
    testsupport::TempDir data;
    testsupport::LogCapture log;
    testsupport::HeadlessGame game_;
    // These two are references into game_, not owners of their own; they follow it when Start or
    // Stop changes what it holds.
    std::unique_ptr<engine::App>& app = game_.app;
    std::unique_ptr<engine::Driver>& driver = game_.driver;
    bool rewardAdverts = true;
    int advertsShown = 0;
};
