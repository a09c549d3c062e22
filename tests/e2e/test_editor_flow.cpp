// A designer makes a level in the editor scene through the driver, and the board then plays it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <thread>

#include "app/BoardScene.h"
#include "app/PlayDriverState.h"
#include "board/BoardMove.h"
#include "board/LevelData.h"
#include "board/Solver.h"
#include "e2e/GameSceneTest.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "progress/LevelManager.h"
#include "screens/MainPanel.h"
#include "support/TempDir.h"

namespace {

constexpr float kScreenWidth = 1080;
constexpr float kScreenHeight = 1920;

class EditorFlowTest : public GameSceneTest {
  protected:
    void SetUp() override { engine::Paths::SetAppData(appData.path()); }
    void TearDown() override {
        GameSceneTest::TearDown();
        engine::Paths::SetAppData({});
        ConfigureBoardScene({});
    }

    Json Editor() { return Send({{"cmd", "state"}, {"what", "editor"}})["state"]; }
    void Step(int frames = 1) { Send({{"cmd", "step"}, {"frames", frames}}); }
    void Click(const std::string& target) {
        Json reply = Send({{"cmd", "click"}, {"target", target}});
        ASSERT_EQ(reply["hit"], reply["target"]) << target << " is covered";
    }
    // The screen centre of a board cell (origin top-left), from the board area's rectangle.
    std::pair<float, float> CellCentre(const std::string& area, int x, int y, int width, int height) {
        const Json rect = Find(area)["screenRect"];
        const float cellW = rect[2].get<float>() / static_cast<float>(width);
        const float cellH = rect[3].get<float>() / static_cast<float>(height);
        return {rect[0].get<float>() + cellW * (static_cast<float>(x) + 0.5f),
                rect[1].get<float>() + rect[3].get<float>() - cellH * (static_cast<float>(y) + 0.5f)};
    }
    // Replaces an input's text as a designer types it.
    void Type(const std::string& input, const std::string& text) {
        Click(input);
        for (int i = 0; i < 6; ++i) {
            Send({{"cmd", "key"}, {"key", "Backspace"}});
            Send({{"cmd", "key"}, {"key", "Delete"}});
        }
        Send({{"cmd", "text"}, {"text", text}});
    }
    void Pointer(const std::string& action, std::pair<float, float> at, int button = 0) {
        Send({{"cmd", "pointer"}, {"action", action}, {"x", at.first}, {"y", at.second}, {"button", button}});
    }
    // Chooses picture `index` of a size's list, which also selects that size and the item switch.
    void ChoosePicture(const std::string& dropdown, int index) {
        Click(panelPath + dropdown);
        Click("Item " + std::to_string(index) + ": 图片 " + std::to_string(index + 1));
    }
    void PlaceAt(int x, int y) {
        const auto at = CellCentre(boardArea, x, y, 3, 3);
        Pointer("move", at);
        Pointer("down", at);
        Pointer("up", at);
    }
    void Drag(std::pair<float, float> from, std::pair<float, float> to) {
        Send({{"cmd", "drag"},
              {"from", {from.first, from.second}},
              {"to", {to.first, to.second}},
              {"steps", 12}});
        Step(30);  // the glide to the cells
    }
    // Steps until the solver has answered for the level as it stands.
    std::string SolverLine() {
        for (int i = 0; i < 400; ++i) {
            const Json state = Editor();
            if (!state["solverBusy"].get<bool>() && state["solver"] != "正在计算最少步数…")
                return state["solver"].get<std::string>();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            Step();
        }
        return "no answer";
    }

    // One tile of every size with pictures on the empty 3x3 board, and the ones placed.
    Json PlaceOneTileOfEverySize() {
        ChoosePicture("2x2Dropdown", 1);
        PlaceAt(0, 0);
        Click(panelPath + "tile1x2Btn");
        ChoosePicture("1x2Dropdown", 1);
        PlaceAt(2, 0);
        ChoosePicture("2x1Dropdown", 1);
        PlaceAt(0, 2);
        ChoosePicture("1x1Dropdown", 3);
        PlaceAt(2, 2);
        return Editor()["level"]["Tiles"];
    }
    // The target starts from the saved initial layout and is arranged by dragging, as a player would.
    void ArrangeTargetByDragging() {
        Click(panelPath + "switchModeBtn");
        ASSERT_TRUE(Editor()["isTargetEditMode"].get<bool>());
        Click(panelPath + "copyInitialBtn");
        Click(panelPath + "EditorAndDragBtn");
        ASSERT_TRUE(Editor()["isDragMode"].get<bool>());
        Drag(CellCentre(boardArea, 2, 2, 3, 3), CellCentre(boardArea, 0, 2, 3, 3));  // top row two right
        Drag(CellCentre(boardArea, 2, 1, 3, 3), CellCentre(boardArea, 2, 2, 3, 3));  // column 2 up one
        Click(panelPath + "saveAsTargetBtn");
    }
    // The saved pair as the game reads it, with the solver's answer for it.
    SolveResult SolveSaved(std::int32_t chapter, std::int32_t levelID) {
        const auto folder = appData.path() / "Resources" / "Levels";
        const std::string suffix = std::to_string(chapter) + "_" + std::to_string(levelID) + ".json";
        auto levelText = engine::File::ReadAllText(folder / ("Level" + suffix));
        auto targetText = engine::File::ReadAllText(folder / ("Target" + suffix));
        if (!levelText || !targetText) return {};
        LevelData level = LevelData::FromLevelFileText(*levelText);
        level.TargetTiles = LevelData::FromLevelFileText(*targetText).TargetTiles;
        SolveOptions options;
        options.maxDepth = LevelStepLimit(level);
        return SolveLevel(level, options);
    }

    testsupport::TempDir appData;
    std::string panelPath;
    std::string boardArea = "BoardArea";
};

TEST_F(EditorFlowTest, DesignerMakesALevelThatTheBoardThenPlays) {
    StartScene("editor", {kScreenWidth, kScreenHeight});
    Step(5);
    ASSERT_TRUE(Editor()["editorMode"].get<bool>());

    // A new 3x3 level; the editor opens on the target layout, so the designer goes to the initial one.
    Click("newLevelBtn");
    const Json fresh = Editor()["level"];
    EXPECT_EQ(fresh["Width"], 3);
    EXPECT_EQ(fresh["ChapterID"], 1);
    const int levelID = fresh["LevelID"].get<int>();
    EXPECT_GT(levelID, 12) << "the shipped levels of chapter 1 come first";
    Click("switchModeBtn");
    ASSERT_FALSE(Editor()["isTargetEditMode"].get<bool>());

    // One tile of every size, each with a picture chosen from its size's list.
    const Json placed = PlaceOneTileOfEverySize();
    ASSERT_EQ(placed.size(), 4u) << placed;
    const std::string pictures[] = {"1-22-2", "1-12-2", "1-21-2", "1-11-4"};
    const int types[] = {3, 1, 2, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(placed[i]["Type"], types[i]) << placed[i];
        EXPECT_EQ(placed[i]["ItemImageID"], pictures[i]);
        EXPECT_EQ(placed[i]["ID"], i + 1);
    }
    Click("saveLevelBtn");

    ArrangeTargetByDragging();
    const std::string shown = SolverLine();

    // The files the game reads, and the count the solver gives for them.
    const auto folder = appData.path() / "Resources" / "Levels";
    const std::string suffix = "1_" + std::to_string(levelID) + ".json";
    auto levelText = engine::File::ReadAllText(folder / ("Level" + suffix));
    auto targetText = engine::File::ReadAllText(folder / ("Target" + suffix));
    ASSERT_TRUE(levelText && targetText);
    LevelData level = LevelData::FromLevelFileText(*levelText);
    const LevelData target = LevelData::FromLevelFileText(*targetText);
    EXPECT_TRUE(level.TargetTiles.empty());
    EXPECT_TRUE(target.Tiles.empty());
    EXPECT_EQ(target.StepLimit, 0);
    ASSERT_EQ(target.TargetTiles.size(), 4u);
    for (const TileData& tile : target.TargetTiles) EXPECT_GT(tile.ID, 10000);
    level.TargetTiles = target.TargetTiles;
    SolveOptions options;
    options.maxDepth = LevelStepLimit(level);
    const SolveResult solved = SolveLevel(level, options);
    ASSERT_TRUE(solved.Solved());
    EXPECT_GT(solved.OptimalMoves(), 0);
    EXPECT_EQ(shown, "最少 " + std::to_string(solved.OptimalMoves()) + " 步");

    // The board plays the saved files: the solver's moves, dragged by hand, win it.
    TearDown();
    engine::Paths::SetAppData(appData.path());
    BoardSceneOptions play;
    play.levelFile = (folder / ("Level" + suffix)).string();
    ConfigureBoardScene(play);
    StartScene("board", {kScreenWidth, kScreenHeight});
    Step(3);
    Json board = Send({{"cmd", "state"}, {"what", "board"}})["state"];
    ASSERT_EQ(board["tiles"].size(), 4u);
    EXPECT_FALSE(board["matches"].get<bool>());
    for (const BoardMove& move : solved.moves) {
        // The board is full, so the band's first cell holds a tile to press on.
        const bool row = move.axis == BoardAxis::Row;
        const int x = row ? 1 : move.line;
        const int y = row ? move.line : 1;
        Drag(CellCentre("BoardArea", x, y, 3, 3),
             CellCentre("BoardArea", x + (row ? move.distance : 0), y + (row ? 0 : move.distance), 3, 3));
    }
    board = Send({{"cmd", "state"}, {"what", "board"}})["state"];
    EXPECT_TRUE(board["matches"].get<bool>()) << board;
    EXPECT_EQ(board["mapMoves"], solved.OptimalMoves());
}

}  // namespace

namespace {

// The same road in the game itself: the designer's main menu, a level of the chooser remade from an
// empty 3x3 board, then played from the level chooser to the win screen.
TEST_F(EditorFlowTest, ALevelRemadeInTheEditorIsPlayedFromTheLevelChooser) {
    testsupport::TempDir persistent;
    engine::Paths::SetPersistentData(persistent.path());
    engine::File::WriteAllTextAtomic(persistent / "PlayerData.json", R"({"GuideShown": true})");
    LevelManager::SetDefaultTestCheatMode(true);
    MainPanel::showEditorButton = true;
    panelPath = "Canvas/Middle/EditorPanel/";
    boardArea = panelPath + "BoardFrame/BoardArea";

    StartScene("game", {kScreenWidth, kScreenHeight});
    RegisterPlayDriverState();
    Step(150);
    Click("editorBtn");
    Step(5);
    ASSERT_TRUE(Editor()["editorMode"].get<bool>());

    Type(panelPath + "levelIdInput", "12");
    Click(panelPath + "loadLevelBtn");
    Click(panelPath + "switchModeBtn");
    Type(panelPath + "widthInput", "3");
    Type(panelPath + "heightInput", "3");
    Click(panelPath + "changeWidthHeightBtn");
    ASSERT_TRUE(Editor()["level"]["Tiles"].empty());
    EXPECT_EQ(PlaceOneTileOfEverySize().size(), 4u);
    Type(panelPath + "stepInput", "6");
    Click(panelPath + "saveLevelBtn");
    ArrangeTargetByDragging();
    const std::string shown = SolverLine();
    const SolveResult solved = SolveSaved(1, 12);
    ASSERT_TRUE(solved.Solved());
    EXPECT_EQ(shown, "最少 " + std::to_string(solved.OptimalMoves()) + " 步");

    Click(panelPath + "backBtn");
    Step(5);
    Click("levelSelectBtn");
    Step(30);
    Click("Level12");
    Step(60);
    Json board = Send({{"cmd", "state"}, {"what", "board"}})["state"];
    ASSERT_EQ(board["tiles"].size(), 4u) << board;
    EXPECT_EQ(Send({{"cmd", "state"}, {"what", "steps"}})["state"]["RemainingSteps"], 6);
    // The solver's moves, dragged on the in-level board, win it.
    const Json big = board["tiles"][0];
    const Json rect = Find("Tile_" + std::to_string(big["ID"].get<int>()) + "_Size_2x2")["screenRect"];
    const float cell = rect[2].get<float>() / 2;
    const float left = rect[0].get<float>() - big["X"].get<float>() * cell;
    const float bottom = rect[1].get<float>() + rect[3].get<float>() + big["Y"].get<float>() * cell;
    auto at = [&](int x, int y) {
        return std::pair<float, float>{left + cell * (static_cast<float>(x) + 0.5f),
                                       bottom - cell * (static_cast<float>(y) + 0.5f)};
    };
    for (const BoardMove& move : solved.moves) {
        const bool row = move.axis == BoardAxis::Row;
        const int x = row ? 1 : move.line;
        const int y = row ? move.line : 1;
        Drag(at(x, y), at(x + (row ? move.distance : 0), y + (row ? 0 : move.distance)));
    }
    Step(120);
    bool won = false;
    const Json panels = Send({{"cmd", "state"}, {"what", "panels"}})["state"];
    for (const Json& panel : panels)
        won = won || (panel["class"] == "WinPanel" && panel["active"].get<bool>());
    EXPECT_TRUE(won);

    MainPanel::showEditorButton = false;
    LevelManager::SetDefaultTestCheatMode(false);
    engine::Paths::SetPersistentData({});
}

}  // namespace
