// The game manager: start-up, the screen switch, the coarse state, the editor toggle, the camera
// and the save at quit.
#include "PlayTest.h"

#include <filesystem>

#include "core/EventCenter.h"
#include "engine/io/FileSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/UIRect.h"
#include "screens/EditorToggle.h"

namespace {

// Test double for the level editor: it counts the calls, which shows whether the manager's toggle
// reached it.
class CountingEditor : public engine::Component, public IEditorToggle {
  public:
    void ToggleEditorMode() override { ++toggles; }
    int toggles = 0;
};

}  // namespace

TEST_F(PlayTest, StartUpParksEveryScreenButTheMainMenuAndLogsEachStep) {
    StartGame();
    GameManager& game = *GameManager::InstanceIfExists();
    // Parking is done by position: x becomes 2 x 1080 = 2160 and y stays 0, so a switch is read
    // from anchoredPosition and not from whether the panel is active.
    const float parked = 2.0f * 1080;
    ASSERT_TRUE(game.mainPanel && game.levelSelectPanel && game.gamePanel);
    EXPECT_EQ(game.mainPanel->gameObject()->rect().anchoredPosition, (engine::Vector2{0, 0}));
    EXPECT_EQ(game.levelSelectPanel->gameObject()->rect().anchoredPosition, (engine::Vector2{parked, 0}));
    EXPECT_EQ(game.gamePanel->gameObject()->rect().anchoredPosition, (engine::Vector2{parked, 0}));
    EXPECT_EQ(game.CurrentState, GameState::Ready);
    std::vector<std::string> steps;
    // Lines with other prefixes may appear in between. The comparison fixes the order of the
    // manager's own lines and fails on a repeated or additional one.
    for (const auto& line : log.Lines())
        if (line.text.starts_with("[GameManager]")) steps.push_back(line.text);
    const std::vector<std::string> expected = {
        "[GameManager] AdManager实例已创建",     "[GameManager] 开始初始化游戏...",
        "[GameManager] 等待 ABMgr 初始化...",    "[GameManager] ABMgr 初始化完成",
        "[GameManager] 开始预初始化广告系统...", "[GameManager] AdManager实例已创建，等待初始化完成",
        "[GameManager] 开始预加载音效...",       "[GameManager] 音效预加载完成",
        "[GameManager] 正在加载玩家数据...",     "[GameManager] 显示主菜单...",
        "[GameManager] 游戏初始化完成"};
    EXPECT_EQ(steps, expected);

    // Without a source panel only the target moves, so the main panel stays at 0 beside it. The
    // next switch names the game panel as its source and thereby parks it.
    game.SwitchPanel(nullptr, game.gamePanel.get());
    EXPECT_EQ(game.gamePanel->gameObject()->rect().anchoredPosition, (engine::Vector2{0, 0}));
    EXPECT_EQ(game.mainPanel->gameObject()->rect().anchoredPosition, (engine::Vector2{0, 0}));
    game.SwitchPanel(game.gamePanel.get(), game.levelSelectPanel.get());
    EXPECT_EQ(game.gamePanel->gameObject()->rect().anchoredPosition, (engine::Vector2{parked, 0}));
    EXPECT_EQ(game.levelSelectPanel->gameObject()->rect().anchoredPosition, (engine::Vector2{0, 0}));
}

TEST_F(PlayTest, TheStateGatesStartGameAndCompleteLevelFiresOnce) {
    StartGame();
    GameManager& game = *GameManager::InstanceIfExists();
    int completed = 0;
    EventCenter::Instance()->AddEventListener(E_EventType::E_LevelCompleted,
                                              std::function<void()>([&] { ++completed; }));
    // Still in Ready, so completing is ignored: no event fires and the state stays.
    game.CompleteLevel();
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(game.CurrentState, GameState::Ready);

    // The manager picks the level itself here; on a fresh data folder that is 1-1.
    game.StartGame();
    EXPECT_EQ(game.CurrentState, GameState::Playing);
    EXPECT_EQ(CurrentLevel(), "1-1");
    game.CompleteLevel();
    // The second call finds the state at Win instead of Playing, so the event count stays at 1.
    game.CompleteLevel();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(game.CurrentState, GameState::Win);
    Step(3);
    EXPECT_TRUE(Shown("WinPanel"));

    auto* editor = game.gameObject()->AddComponent<CountingEditor>();
    game.LevelEditor = editor;
    // The editor is entered from Win, but leaving it leads to Ready, not back to the state before.
    game.ToggleEditorMode();
    EXPECT_EQ(game.CurrentState, GameState::Editor);
    game.StartGame();  // nothing in the editor
    EXPECT_EQ(game.CurrentState, GameState::Editor);
    game.ToggleEditorMode();
    EXPECT_EQ(game.CurrentState, GameState::Ready);
    EXPECT_EQ(editor->toggles, 2);
}

TEST_F(PlayTest, TheCameraLooksAtTheBoardsMiddle) {
    StartGame(1, 2);
    GameManager& game = *GameManager::InstanceIfExists();
    // Works on a copy, so the loaded level keeps its shape. With Tiles cleared, only the size of 4
    // x 6 matters.
    LevelData tall = *Levels().CurrentLevel();
    tall.Width = 4;
    tall.Height = 6;
    tall.Tiles = {};
    game.TileMap = Game()->tileMap;
    game.TileMap->CreateMap(tall);
    // Comes after CreateMap, because the camera is placed from the board's size.
    game.AdjustCameraToCenter();
    engine::Camera* camera = engine::Camera::main();
    ASSERT_TRUE(camera);
    EXPECT_TRUE(camera->orthographic);
    // The middle of a 4 x 6 board is (4 / 2, 6 / 2) = (2, 3).
    EXPECT_FLOAT_EQ(camera->position.x, 2);
    EXPECT_FLOAT_EQ(camera->position.y, 3);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5);
}

TEST_F(PlayTest, QuittingSavesThePositionPlayed) {
    StartGame(1, 3);
    // The file may exist already from start-up, so it is removed: what is read below was written
    // after this point.
    std::filesystem::remove(data / "PlayerData.json");
    Send({{"cmd", "quit"}});
    // An unreadable file gives an empty string, which makes the search below fail as a normal
    // expectation.
    const std::string saved = engine::File::ReadAllText(data / "PlayerData.json").value_or("");
    // The two keys are searched as one piece of text, so this relies on them being written next to
    // each other in this order.
    EXPECT_NE(saved.find(R"("lastPlayedChapter":1,"lastPlayedLevel":3)"), std::string::npos) << saved;
    bool logged = false;
    for (const auto& line : log.Lines())
        logged = logged || line.text == "[GameManager] 退出游戏前已保存玩家数据";
    EXPECT_TRUE(logged);
}
