// The editor panel as its template builds it, driving a LevelEditor.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "board/BoardComponents.h"
#include "board/Tile.h"
#include "board/TileMap.h"
#include "board/test_tile_map_fixture.h"
#include "editor/EditorPanel.h"
#include "editor/LevelEditor.h"
#include "editor/LevelSolveWorker.h"
#include "engine/input/Input.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/Dropdown.h"
#include "engine/ui/controls/InputField.h"
#include "engine/ui/controls/Toggle.h"
#include "progress/ItemManager.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestRuntime.h"

using boardtest::Record;
using engine::LogLevel;

namespace {

// Builds a fresh panel and editor for each test, with app data pointed at a temporary folder, so
// files saved by one test are never seen by the next. Tests act through the panel's fields and
// buttons and then look at the editor, the texts, the log or the files.
class EditorPanelTest : public ::testing::Test {
  protected:
    // The app data path is set first, so nothing built afterwards can pick up another folder. A
    // failed ASSERT in here ends only SetUp, but googletest then skips the test body, so no test
    // runs with a null panel; TearDown still runs.
    void SetUp() override {
        engine::Paths::SetAppData(appData.path());
        RegisterBoardComponents();
        RegisterItemManager();
        RegisterEditorComponents();
        engine::SceneObject* canvas = engine::SceneObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        // No line here hands this editor to the panel, yet the tests expect clicks on the panel to
        // change it. It is created before the panel is instantiated, so it already exists when the
        // panel starts.
        editor = engine::SceneObject::Create("Editor")->AddComponent<LevelEditor>();
        const auto source = std::filesystem::path(TIDY_SOURCE_DIR) / "content" / "ui" / "EditorPanel.json";
        auto text = engine::File::ReadAllText(source);
        ASSERT_TRUE(text);
        auto tmpl = engine::Template::Parse("EditorPanel", *text, source.string());
        ASSERT_TRUE(tmpl);
        panel = engine::Instantiate(tmpl, canvas)->GetComponent<EditorPanel>();
        ASSERT_TRUE(panel);
        panel->ShowMe();
        rt.Step(2);
    }
    // The runtime is reset while the path still names the test's folder, and only then is the path
    // emptied. The folder itself goes later, with the appData member, so the global path never
    // names a folder that has been deleted.
    void TearDown() override {
        rt.Reset();
        engine::Paths::SetAppData({});
    }

    // Puts a level into the overlay folder, the same place the save tests look in. The name comes
    // without ".json" and is not checked against the numbers inside the level, so the caller has
    // to make them agree.
    void WriteLevelFile(const std::string& name, const LevelData& level) {
        const auto folder = appData / "Resources" / "Levels";
        engine::File::CreateDirectory(folder);
        engine::File::WriteAllTextAtomic(folder / (name + ".json"), level.ToLevelFileText());
    }
    bool Written(const std::string& name) const {
        return engine::File::Exists(appData / "Resources" / "Levels" / (name + ".json"));
    }
    // The name must exist in the template below the panel: the result of the search is used at
    // once, without a null check.
    engine::Button* Button(const std::string& name) const {
        return panel->gameObject()->FindDescendant(name)->GetComponent<engine::Button>();
    }
    std::string Message() const { return panel->messageText->text; }
    // The solver runs on its own thread: step frames until its answer is shown.
    void AwaitSolver() {
        // The solver needs real time, so each round sleeps 5 ms before it steps a frame. 1000
        // rounds give it at least 5 seconds; after that the loop just ends and the caller's
        // expectations fail instead of the test hanging.
        for (int i = 0; i < 1000 && panel->SolverBusy(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            rt.Step();
        }
        // One more frame after the solver is done, so that an answer which has just arrived also
        // reaches the labels.
        rt.Step();
    }

    // Members are destroyed in reverse order, so the runtime, declared first, outlives the folder
    // and the log capture.
    testing_support::TestRuntime rt;
    testsupport::TempDir appData;
    testsupport::LogCapture log;
    // Both pointers are borrowed from scene objects made in SetUp; the fixture never deletes them,
    // and they must not be used after rt.Reset().
    LevelEditor* editor = nullptr;
    EditorPanel* panel = nullptr;
};

// A new panel starts on the target layout. Just one of the two save buttons is usable at a time,
// and a single click on the switch swaps them.
TEST_F(EditorPanelTest, ModeTextAndSaveButtonsFollowTheLayoutBeingEdited) {
    EXPECT_EQ(panel->modeText->text, "目标布局编辑模式");
    EXPECT_FALSE(Button("saveLevelBtn")->interactable);
    EXPECT_TRUE(Button("saveAsTargetBtn")->interactable);
    panel->ClickBtn("switchModeBtn");
    EXPECT_EQ(panel->modeText->text, "初始布局编辑模式");
    EXPECT_EQ(panel->modeText->color, (engine::Color{0.4f, 0.8f, 0.4f, 1}));
    EXPECT_TRUE(Button("saveLevelBtn")->interactable);
    EXPECT_FALSE(Button("saveAsTargetBtn")->interactable);
}

TEST_F(EditorPanelTest, ChoosingAPictureSelectsItsSizeAndSwitchesTheItemOn) {
    panel->chapterIdInput->SetText("3");
    // These two checks fix the starting point; without them the expectations below could hold
    // before anything was chosen.
    ASSERT_EQ(panel->currentTileTypeIndex, 0);
    ASSERT_FALSE(panel->hasItemToggle->isOn());
    // Options count from 0 and pictures from 1, so value 1 is picture 2. With chapter 3 and size
    // code 21 the ID becomes "3-21-2".
    panel->tile2x1Dropdown->SetValue(1);
    EXPECT_EQ(panel->currentTileTypeIndex, static_cast<int>(TileType::Size_2x1));
    EXPECT_EQ(editor->currentTileType, TileType::Size_2x1);
    EXPECT_TRUE(panel->hasItemToggle->isOn());
    EXPECT_TRUE(editor->currentHasItem);
    EXPECT_EQ(editor->currentItemImageID, "3-21-2");

    panel->hasItemToggle->SetIsOn(false);
    EXPECT_FALSE(editor->currentHasItem);
    EXPECT_EQ(editor->currentItemImageID, "3-21-2") << "the picture stays for the next time";
}

TEST_F(EditorPanelTest, AChapterThatIsNotAWholeNumberAbove0CountsAsChapter1) {
    // "0" and "-2" are numbers but too low, while "abc" and "" are no numbers at all; both kinds
    // must end at chapter 1. Index 1 of the 1x2 list then gives "1-12-2".
    for (const char* typed : {"0", "-2", "abc", ""}) {
        SCOPED_TRACE(typed);
        panel->chapterIdInput->SetText(typed);
        EXPECT_EQ(panel->ChapterFromInput(), 1);
        EXPECT_EQ(panel->PictureID(TileType::Size_1x2, 1), "1-12-2");
    }
    panel->chapterIdInput->SetText("-1");
    panel->ClickBtn("newLevelBtn");
    EXPECT_EQ(editor->GetCurrentChapterID(), 1);
    // Looks only for the word for "chapter", so the message may be reworded, but the fallback must
    // not happen silently.
    EXPECT_NE(Message().find("章节"), std::string::npos) << Message();
}

TEST_F(EditorPanelTest, EachPictureListOffersThePicturesOfItsSize) {
    ItemManager* items = ItemManager::Instance();
    // Pairs each list with the size code that stands in the middle of a picture ID, width first:
    // "21" is two cells wide and one high.
    const std::pair<engine::Dropdown*, std::string> lists[] = {{panel->tile1x1Dropdown.get(), "11"},
                                                               {panel->tile1x2Dropdown.get(), "12"},
                                                               {panel->tile2x1Dropdown.get(), "21"},
                                                               {panel->tile2x2Dropdown.get(), "22"}};
    for (const auto& [dropdown, code] : lists) {
        SCOPED_TRACE(code);
        // Has to stop the test on a mismatch, because the loop below walks the options. The count
        // comes from the ItemManager, so adding pictures does not break this test.
        ASSERT_EQ(static_cast<int>(dropdown->options.size()), items->GetImageCount(code));
        for (std::size_t i = 0; i < dropdown->options.size(); ++i) {
            // Labels count from 1: option 0 reads "图片 1".
            EXPECT_EQ(dropdown->options[i].text, "图片 " + std::to_string(i + 1));
            EXPECT_TRUE(dropdown->options[i].image) << "with its picture";
        }
        EXPECT_EQ(dropdown->value(), 0);
    }
}

TEST_F(EditorPanelTest, BadSizesGiveA3x3LevelOrLeaveTheSizeWithAVisibleMessage) {
    for (const char* typed : {"0", "100", "abc", "-3"}) {
        SCOPED_TRACE(typed);
        panel->widthInput->SetText(typed);
        // The height is valid here, yet the new level must be 3x3 and not 3x4: one bad number
        // discards both.
        panel->heightInput->SetText("4");
        panel->ClickBtn("newLevelBtn");
        EXPECT_EQ(editor->GetCurrentLevelWidth(), 3);
        EXPECT_EQ(editor->GetCurrentLevelHeight(), 3);
        EXPECT_EQ(panel->widthInput->text(), "3");
        EXPECT_EQ(panel->heightInput->text(), "3");
        EXPECT_FALSE(Message().empty());
    }
    panel->widthInput->SetText("5");
    panel->heightInput->SetText("4");
    // Plants an old error text, so the check after the resize proves that a success replaces it
    // rather than leaving it standing.
    panel->ShowMessage("宽和高应为 1 到 8 之间的整数，尺寸没有改变");
    panel->ClickBtn("changeWidthHeightBtn");
    ASSERT_EQ(editor->GetCurrentLevelWidth(), 5);
    EXPECT_EQ(Message(), "尺寸已改为 5x4") << "a resize that worked says so";
    for (const char* typed : {"0", "100", "x"}) {
        SCOPED_TRACE(typed);
        // Emptied before each click, so a message found afterwards can only come from this
        // attempt.
        panel->ShowMessage("");
        // In the first round the width field still holds 5 and only the height is bad. After that
        // it reads 3, a valid width, so a resize that ignored the bad height would show up as a
        // level 3 wide.
        panel->heightInput->SetText(typed);
        panel->ClickBtn("changeWidthHeightBtn");
        EXPECT_EQ(editor->GetCurrentLevelWidth(), 5) << "the level is not resized";
        EXPECT_EQ(editor->GetCurrentLevelHeight(), 4);
        EXPECT_EQ(panel->widthInput->text(), "3");
        EXPECT_EQ(panel->heightInput->text(), "3");
        EXPECT_FALSE(Message().empty());
    }
}

TEST_F(EditorPanelTest, BadStepLimitsFallBackTo15OrKeepTheLimitOnSave) {
    panel->ClickBtn("switchModeBtn");  // the initial layout
    // 9 differs from the default of 15, so a limit that was kept can be told from one that fell
    // back.
    panel->stepInput->SetText("9");
    panel->ClickBtn("setStepLimitBtn");
    ASSERT_EQ(editor->currentLevel->StepLimit, 9);

    // The same kind of bad input is treated differently by the two buttons: a save ignores it,
    // keeps 9 and still writes the file, while the button that sets the limit falls back to 15.
    panel->stepInput->SetText("abc");
    panel->ClickBtn("saveLevelBtn");
    EXPECT_EQ(editor->currentLevel->StepLimit, 9) << "a save keeps the limit";
    // The file name is built from the editor's own numbers because this test never chose a chapter
    // or level.
    EXPECT_TRUE(Written("Level" + std::to_string(editor->GetCurrentChapterID()) + "_" +
                        std::to_string(editor->GetCurrentLevelID())));

    panel->stepInput->SetText("0");
    panel->ClickBtn("setStepLimitBtn");
    EXPECT_EQ(editor->currentLevel->StepLimit, 15);
    EXPECT_EQ(panel->stepInput->text(), "15");
    EXPECT_TRUE(log.Has(LogLevel::Info, "输入的步数无效，已设置为默认值15"));
    EXPECT_FALSE(Message().empty());
}

TEST_F(EditorPanelTest, ASaveNeverGoesToAChapterBelow1) {
    panel->ClickBtn("switchModeBtn");
    // Read before the save, so the file names checked below rest on the number the level had and
    // not on what the save may do to it.
    const std::int32_t level = editor->GetCurrentLevelID();
    panel->chapterIdInput->SetText("-1");
    panel->ClickBtn("saveLevelBtn");
    EXPECT_TRUE(Written("Level1_" + std::to_string(level)));
    // The second name is checked as well, since a save that wrote both files would pass the first
    // check.
    EXPECT_FALSE(Written("Level-1_" + std::to_string(level)));
    EXPECT_EQ(editor->GetCurrentChapterID(), 1);
    EXPECT_NE(Message().find("章节"), std::string::npos) << Message();
}

TEST_F(EditorPanelTest, LoadingNeedsWholeNumbersAndAnExistingFile) {
    // The lambda is called on the spot to set the chapter and level to match the file name. The
    // width is 4 because 3 is the default: a width field reading "4" at the end can only come from
    // this file.
    WriteLevelFile("Level7_40", [] {
        LevelData level = boardtest::Level(4, 3, {Record(1, 0, 0)});
        level.ChapterID = 7;
        level.LevelID = 40;
        return level;
    }());
    const std::string before = editor->GetCurrentFullLevelID();
    // Level 40 exists in chapter 7, but -1 is no chapter, so the click must not load anything.
    panel->chapterIdInput->SetText("-1");
    panel->levelIdInput->SetText("40");
    panel->ClickBtn("loadLevelBtn");
    EXPECT_EQ(editor->GetCurrentFullLevelID(), before) << "nothing happens";

    panel->chapterIdInput->SetText("7");
    // Both numbers are valid now and only the file is missing; this path also resets the size
    // fields to 3x3.
    panel->levelIdInput->SetText("41");
    panel->ClickBtn("loadLevelBtn");
    EXPECT_EQ(editor->GetCurrentFullLevelID(), before);
    EXPECT_TRUE(log.Has(LogLevel::Info, "加载关卡失败，已将宽高输入框重置为默认值3x3"));

    // The chapter field still holds 7 from the failed attempt, so only the level number is typed
    // again.
    panel->levelIdInput->SetText("40");
    panel->ClickBtn("loadLevelBtn");
    EXPECT_EQ(editor->GetCurrentFullLevelID(), "7-40");
    EXPECT_EQ(panel->widthInput->text(), "4");
    EXPECT_EQ(panel->CurrentLevelTmp->text, "当前关卡：7-40");
}

TEST_F(EditorPanelTest, TheLevelInputLoadsOnEnterAndNotWhenLeft) {
    WriteLevelFile("Level1_30", [] {
        LevelData level = boardtest::Level(3, 3, {Record(1, 0, 0)});
        level.LevelID = 30;
        return level;
    }());
    panel->chapterIdInput->SetText("1");
    panel->levelIdInput->SetText("30");
    // Gaining and losing focus without Enter must not load, or a click elsewhere would replace the
    // level being edited.
    panel->levelIdInput->ActivateInputField();
    panel->levelIdInput->DeactivateInputField();  // clicked elsewhere
    rt.Step();
    EXPECT_NE(editor->GetCurrentLevelID(), 30);

    // The field was left above, so it needs the focus again before the key can reach it. The key
    // goes through the input queue and takes effect in the next frame.
    panel->levelIdInput->ActivateInputField();
    engine::InputEvent enter;
    enter.kind = engine::InputEvent::Kind::Key;
    enter.key = engine::KeyCode::Return;
    enter.down = true;
    rt->input().Queue(enter);
    rt.Step();
    EXPECT_EQ(editor->GetCurrentLevelID(), 30);
}

TEST_F(EditorPanelTest, ATileSizeButtonInDragModeTakesTheDraggedPositionsBack) {
    panel->ClickBtn("switchModeBtn");
    // Writing the tiles directly does not touch the board, so the map is rebuilt from the level
    // before anything is moved on it.
    editor->currentLevel->Tiles = {Record(1, 0, 0)};
    panel->tileMap->CreateMap(*editor->currentLevel);
    panel->ClickBtn("EditorAndDragBtn");
    ASSERT_TRUE(editor->isDragMode);
    EXPECT_TRUE(panel->tileMap->dragManager->dragEnabled);
    EXPECT_TRUE(panel->tileMap->dragManager->isEditorMode);
    EXPECT_FALSE(editor->previewTile);
    // Where drags leave it: right by two, then up by one.
    ASSERT_TRUE(panel->tileMap->ApplyMove(BoardAxis::Row, 0, 2));
    ASSERT_TRUE(panel->tileMap->ApplyMove(BoardAxis::Column, 2, 1));

    panel->ClickBtn("tile1x2Btn");
    EXPECT_FALSE(editor->isDragMode);
    EXPECT_FALSE(panel->tileMap->dragManager->dragEnabled);
    EXPECT_EQ(editor->currentTileType, TileType::Size_1x2);
    EXPECT_EQ(editor->currentLevel->Tiles[0].X, 2);
    EXPECT_EQ(editor->currentLevel->Tiles[0].Y, 1);
}

TEST_F(EditorPanelTest, SavingAStepLimitBelowTheOptimumWarns) {
    // Two rows of distinct pictures, each one cell to the right in the target: 2 moves.
    LevelData level;
    level.ChapterID = 1;
    level.LevelID = 40;
    level.Width = 3;
    level.Height = 2;
    // Copied while the level has no tiles yet, so afterwards one record holds only Tiles and the
    // other only TargetTiles.
    LevelData target = level;
    const char* pictures[2][3] = {{"1-11-1", "1-11-2", "1-11-3"}, {"1-11-4", "1-11-5", "1-12-1"}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // For x = 2, y = 1 this is tile 6 at (2, 1), with target 10006 at (0, 1): the last
            // column wraps round to the first, so one move along the row settles all three of its
            // tiles.
            level.Tiles.push_back(Record(y * 3 + x + 1, x, y, TileType::Size_1x1, pictures[y][x]));
            target.TargetTiles.push_back(
                Record(10000 + y * 3 + x + 1, (x + 1) % 3, y, TileType::Size_1x1, pictures[y][x]));
        }
    target.StepLimit = 0;
    WriteLevelFile("Level1_40", level);
    WriteLevelFile("Target1_40", target);
    // The editor starts on the target layout, where the save button used below is disabled.
    panel->ClickBtn("switchModeBtn");
    panel->chapterIdInput->SetText("1");
    panel->levelIdInput->SetText("40");
    panel->ClickBtn("loadLevelBtn");
    // The optimum of 2 has to be known before the save, since the warning compares the limit with
    // it.
    AwaitSolver();
    EXPECT_EQ(panel->LastSolveText(), "最少 2 步");

    panel->stepInput->SetText("1");
    panel->ClickBtn("saveLevelBtn");
    AwaitSolver();
    EXPECT_TRUE(
        log.Has(LogLevel::Warning, "[EditorPanel] 关卡 1-40 的步数限制 1 少于最少步数 2，玩家无法过关"));
    EXPECT_EQ(Message(), "注意：步数限制 1 少于最少 2 步，玩家无法过关");

    // The layout mended on the board (the top row already in place): one move is enough now, and
    // the warning goes with the solver's next answer.
    for (TileData& tile : editor->currentLevel->Tiles)
        if (tile.Y == 1) tile.X = (tile.X + 1) % 3;
    // The tiles were changed directly, which neither redraws the board nor tells anyone. The map
    // is rebuilt and the event raised by hand, so that the solver starts again on the new layout.
    ASSERT_TRUE(editor->TileMap->CreateMap(*editor->currentLevel));
    editor->onLevelChanged.Invoke();
    AwaitSolver();
    EXPECT_EQ(panel->LastSolveText(), "最少 1 步");
    // The limit is still 1, and 1 is not less than the new optimum of 1, so the warning no longer
    // holds.
    EXPECT_EQ(Message(), "") << "no stale warning beside the solver's answer";
}

}  // namespace

// Loading a shipped level and saving both layouts untouched writes the same bytes as were
// shipped: every field the panel shows is the loaded level's (the step field showed 15 and the
// save wrote it over 1-1's limit of 8). The files go to the test's own overlay folder.
TEST_F(EditorPanelTest, EveryShippedLevelSavedUntouchedIsWrittenByteForByte) {
    const auto shipped = engine::Paths::Resources() / "Levels";
    const auto written = appData / "Resources" / "Levels";
    int levels = 0;
    for (int chapter = 1; chapter <= 7; ++chapter) {
        for (int number = 1; number <= 12; ++number) {
            const std::string name = std::to_string(chapter) + "_" + std::to_string(number);
            SCOPED_TRACE(name);
            const auto level = engine::File::ReadAllText(shipped / ("Level" + name + ".json"));
            const auto target = engine::File::ReadAllText(shipped / ("Target" + name + ".json"));
            // Both texts are read before anything is saved. Stopping here also means that the
            // comparisons below always have real text on one side, so a file that was not written
            // cannot pass.
            ASSERT_TRUE(level && target);
            panel->chapterIdInput->SetText(std::to_string(chapter));
            panel->levelIdInput->SetText(std::to_string(number));
            panel->ClickBtn("loadLevelBtn");
            // Each round ends on the target layout and a new editor starts there too, so the load
            // happens in target mode and the initial layout has to be switched to before it can be
            // saved.
            if (editor->IsTargetEditMode()) panel->ClickBtn("switchModeBtn");
            ASSERT_FALSE(editor->IsTargetEditMode());
            EXPECT_EQ(panel->stepInput->text(), std::to_string(editor->currentLevel->StepLimit));
            panel->ClickBtn("saveLevelBtn");
            EXPECT_EQ(engine::File::ReadAllText(written / ("Level" + name + ".json")), level);

            panel->ClickBtn("switchModeBtn");
            ASSERT_TRUE(editor->IsTargetEditMode());
            panel->ClickBtn("saveAsTargetBtn");
            EXPECT_EQ(engine::File::ReadAllText(written / ("Target" + name + ".json")), target);
            ++levels;
        }
    }
    // 7 chapters of 12 levels; a loop bound cut short would otherwise pass unnoticed.
    EXPECT_EQ(levels, 84);
    // Compares the shipped folder with the source tree after all the saves: had they gone to the
    // shipped folder instead of the overlay, this could differ.
    EXPECT_EQ(engine::File::ReadAllText(shipped / "Level1_1.json"),
              engine::File::ReadAllText(std::filesystem::path(TIDY_SOURCE_DIR) / "content" / "Resources" /
                                        "Levels" / "Level1_1.json"))
        << "the repository's level is as shipped";
}
