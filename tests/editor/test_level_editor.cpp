/*
 * Drives a LevelEditor by direct calls and simulated pointer input, then checks the level in
 * memory, the board's tileDict, the log and the files written. The editor holds one layout at a
 * time in currentLevel->Tiles, initial or target depending on the mode, so a test has to be in the
 * right mode before it places tiles or saves. Initial layouts go to Level files and target layouts
 * to Target files, where the tile IDs are raised by 10000. Tiles written straight into
 * currentLevel do not appear on the board until the map is rebuilt. The overlap, tile size and
 * file name rules need no editor object and are tested without the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Tile.h"
#include "editor/EditorFixture.h"
#include "editor/EditorLevelFiles.h"
#include "engine/ui/Image.h"
#include "progress/LevelManager.h"

using namespace editortest;
using engine::LogLevel;

namespace {

// Makes a 3x3 level and sets its numbers afterwards. They are only the file's content: the file
// name is chosen separately, and one test makes the two disagree on purpose.
LevelData LevelOf(std::int32_t chapter, std::int32_t level, std::vector<TileData> tiles = {},
                  std::vector<TileData> target = {}) {
    LevelData data = boardtest::Level(3, 3, std::move(tiles), std::move(target));
    data.ChapterID = chapter;
    data.LevelID = level;
    return data;
}

class LevelEditorTest : public EditorFixture {};

TEST_F(LevelEditorTest, StartsOnTheTargetLayoutAndRefusesTheInitialSaveUntilSwitched) {
    EXPECT_TRUE(editor->IsTargetEditMode());
    // The third argument is the chapter. The level number is worked out from the files there are;
    // with none it is 1, hence "Level1_1" below.
    editor->CreateNewLevel(3, 3, 1);
    EXPECT_TRUE(editor->IsTargetEditMode()) << "a new level keeps the layout";

    // Refused because Tiles holds the target layout now, and saving it here would write it into
    // the initial file.
    editor->SaveCurrentLevel();
    EXPECT_TRUE(log.Has(LogLevel::Warning, "当前是目标编辑模式，请先切换到初始布局模式再保存初始关卡"));
    EXPECT_FALSE(ReadWritten("Level1_1"));

    editor->SwitchEditMode();
    EXPECT_FALSE(editor->IsTargetEditMode());
    editor->SaveCurrentLevel();
    ASSERT_TRUE(ReadWritten("Level1_1"));
    EXPECT_TRUE(log.Has(LogLevel::Info, "已保存关卡：章节1-关卡1"));
}

TEST_F(LevelEditorTest, NextLevelNumberFollowsTheHighestLevelFileOfTheChapter) {
    WriteLevelFile("Level2_1", LevelOf(2, 1));
    WriteLevelFile("Level2_2", LevelOf(2, 2));
    WriteLevelFile("Level2_5", LevelOf(2, 5));
    // Its content says chapter 2, level 9, so counting it would make the next number 10 instead of
    // 6.
    WriteLevelFile("Target2_9", LevelOf(2, 9));  // targets never count
    WriteLevelFile("Notes", "[1, 2, 3]");        // not a level record: skipped
    WriteLevelFile("Level1_4", LevelOf(1, 4));
    // One past the highest, 5 + 1; the gap at 3 and 4 is not filled. A chapter without files
    // starts at 1.
    EXPECT_EQ(editor->GetNextLevelID(2), 6);
    EXPECT_EQ(editor->GetNextLevelID(1), 5);
    EXPECT_EQ(editor->GetNextLevelID(3), 1);
    // A level file that cannot be read still holds its name: a new level saved under it would
    // replace what the designer has not mended yet.
    WriteLevelFile("Level3_1", "{ \"ChapterID\": 3, ");
    EXPECT_EQ(editor->GetNextLevelID(3), 2);
}

TEST_F(LevelEditorTest, PreviewIsClampedOntoTheBoardAndTintedByFit) {
    editor->CreateNewLevel(5, 5, 1);
    editor->editorMode = true;
    editor->SetCurrentTileType(static_cast<int>(TileType::Size_2x2));
    // Read after the 5x5 level is made, so that the factor belongs to this board. The lambda below
    // lets the cases give pointer positions in cells.
    const float scaled = kCell * map->SizeAdapt();
    auto scale = [scaled](float cells) { return cells * scaled; };
    struct Case {
        engine::Vector2 pointer;
        TileCell cell;
    };
    // A 2x2 tile on a 5x5 board can start at 5 - 2 = 3 at most. A pointer at 7.5 cells therefore
    // gives 3, one at 4.5 also gives 3 although it is over cell 4, and a negative one gives 0.
    const Case cases[] = {
        {{scale(7.5f), scale(2.5f)}, {3, 2}},   // beyond the right edge
        {{-scale(1.5f), scale(2.5f)}, {0, 2}},  // left of the board
        {{scale(4.5f), scale(4.5f)}, {3, 3}},   // the top-right cell
        {{scale(1.5f), -scale(3)}, {1, 0}},     // below the board
    };
    for (const Case& c : cases) {
        PointAt(c.pointer);
        EXPECT_EQ(editor->lastGridPosition, c.cell) << c.pointer.x << ", " << c.pointer.y;
        // Stops the test if there is no preview, because the next line goes through the pointer.
        ASSERT_TRUE(editor->previewTile);
        EXPECT_EQ(editor->previewTile->rect().anchoredPosition, map->GridToPixel(c.cell));
    }

    const engine::Color fits{1, 1, 1, 0.5f};
    const engine::Color blocked{1, 0.3f, 0.3f, 0.5f};
    EXPECT_EQ(editor->previewImage->color, fits);
    // The last case left the 2x2 preview at (1, 0), covering columns 1 and 2 of rows 0 and 1, so a
    // tile at (2, 1) blocks it. The tile is only in the level and not on the board: the fit is
    // judged by currentLevel, and a frame must pass before the tint changes.
    editor->currentLevel->Tiles.push_back(Record(7, 2, 1));
    rt.Step();
    EXPECT_EQ(editor->previewImage->color, blocked) << "a tile already covers (2, 1)";
}

TEST(LevelEditorRules, PlacementFitsOnTheBoardAndOnNoOtherTile) {
    // CheckOverlap: rectangles sharing a cell; touching is no overlap and there is no wrap-around.
    EXPECT_FALSE(LevelEditor::CheckOverlap(Record(1, 0, 0), 1, 0, 1, 1));
    // The numbers after the record are x, y, width and height. A 2x2 area at (0, 0) reaches (1,
    // 1), where the tile lies.
    EXPECT_TRUE(LevelEditor::CheckOverlap(Record(1, 1, 1), 0, 0, 2, 2));
    EXPECT_TRUE(LevelEditor::CheckOverlap(Record(1, 0, 0, TileType::Size_2x2), 1, 1, 1, 1));
    // The tile fills row 0 and the area lies in row 1: they share an edge but no cell.
    EXPECT_FALSE(LevelEditor::CheckOverlap(Record(1, 0, 0, TileType::Size_2x1), 0, 1, 2, 1));
    EXPECT_FALSE(LevelEditor::CheckOverlap(Record(1, 2, 0), 0, 0, 2, 1));
    // The type names give the width first: Size_2x1 is two wide and one high.
    EXPECT_EQ(LevelEditor::GetTileWidth(TileType::Size_2x1), 2);
    EXPECT_EQ(LevelEditor::GetTileHeight(TileType::Size_2x1), 1);
    EXPECT_EQ(LevelEditor::GetTileHeight(TileType::Size_1x2), 2);
}

TEST_F(LevelEditorTest, CanPlaceAtFollowsBoundsAndOverlap) {
    editor->CreateNewLevel(3, 3, 1);
    editor->SetCurrentTileType(static_cast<int>(TileType::Size_2x1));
    EXPECT_FALSE(editor->CanPlaceAt({2, 0})) << "2 + 2 > 3";
    // 1 + 2 = 3, so the tile ends exactly at the right edge.
    EXPECT_TRUE(editor->CanPlaceAt({1, 0}));
    EXPECT_FALSE(editor->CanPlaceAt({-1, 0}));
    // Placed at (1, 0), a 2x1 tile would cover (1, 0) and (2, 0), the second of which is now
    // taken; at (0, 0) it ends at column 1 and stays clear.
    editor->currentLevel->Tiles.push_back(Record(1, 2, 0));
    EXPECT_FALSE(editor->CanPlaceAt({1, 0})) << "(2, 0) is taken";
    EXPECT_TRUE(editor->CanPlaceAt({0, 0}));
}

TEST_F(LevelEditorTest, ClicksPlaceTilesWithTheChosenPictureAndNumberThemOnwards) {
    StartInitialLayout(3, 3);
    editor->SetHasItem(true);
    editor->SetCurrentItemImageID("2-22-1");
    PlaceAt(TileType::Size_2x2, 0, 0);
    // The picture ID stays chosen in the editor, so the next tile shows that the switch alone
    // decides whether a picture is stored with it.
    editor->SetHasItem(false);
    PlaceAt(TileType::Size_1x1, 2, 0);
    PlaceAt(TileType::Size_1x2, 2, 1);
    ASSERT_EQ(TileIDs(), (std::vector<std::int32_t>{1, 2, 3}));
    const TileData& first = editor->currentLevel->Tiles[0];
    EXPECT_TRUE(first.HasItem);
    EXPECT_EQ(first.ItemImageID, "2-22-1");
    EXPECT_EQ(editor->currentLevel->Tiles[1].ItemImageID, "") << "a tile without an item keeps no picture";
    EXPECT_EQ(map->tileDict.size(), 3u) << "the board shows every placed tile";
    EXPECT_TRUE(log.Has(LogLevel::Info,
                        "放置格子 - 网格位置:(0,0), 类型:Size_2x2, 尺寸:2x2, 有道具:True, 图片ID:2-22-1"));

    // A click on a taken cell places nothing and says why.
    PlaceAt(TileType::Size_1x1, 1, 1);
    EXPECT_EQ(TileIDs().size(), 3u);
    EXPECT_TRUE(log.Has(LogLevel::Info, "无法放置格子 - 位置(1, 1)与现有格子重叠"));

    // Removing tile 3 never hands its ID out again.
    Click(CellCentre(2, 2), 1);
    ASSERT_EQ(TileIDs(), (std::vector<std::int32_t>{1, 2}));
    PlaceAt(TileType::Size_1x1, 2, 2);
    // The highest ID left is 2, so numbering from the tiles on the board would give 3 again; the
    // counter goes on to 4.
    EXPECT_EQ(TileIDs(), (std::vector<std::int32_t>{1, 2, 4}));
}

TEST_F(LevelEditorTest, AClickBesideTheBoardOrOnAControlPlacesNothing) {
    StartInitialLayout(3, 3);
    // The preview is clamped to (2, 0), but the pointer is not on the board.
    PlaceAt(TileType::Size_1x1, 5, 0);
    EXPECT_TRUE(editor->currentLevel->Tiles.empty());
    EXPECT_EQ(editor->lastGridPosition, (TileCell{2, 0}));

    // A button drawn over cell (0, 0), as an open picture list lies over the board.
    engine::SceneObject* control = engine::SceneObject::Create("SaveButton", map->gameObject()->parent());
    // With anchors and pivot at the lower left corner, the board's origin as position and one cell
    // as size, the control covers just cell (0, 0). It has no Button component: an Image is enough
    // to take the click.
    control->rect().anchorMin = control->rect().anchorMax = control->rect().pivot = {0, 0};
    control->rect().anchoredPosition = kBoardOrigin;
    control->rect().sizeDelta = {kCell, kCell};
    control->AddComponent<engine::Image>();
    PlaceAt(TileType::Size_1x1, 0, 0);
    EXPECT_TRUE(editor->currentLevel->Tiles.empty());
    PlaceAt(TileType::Size_1x1, 1, 0);
    EXPECT_EQ(TileIDs().size(), 1u) << "beside the button the board takes the click";
}

TEST_F(LevelEditorTest, RightClickOnAnyCellOfATileRemovesIt) {
    for (TileCell cell : {TileCell{1, 1}, TileCell{2, 1}, TileCell{1, 2}, TileCell{2, 2}}) {
        SCOPED_TRACE(std::to_string(cell.x) + "," + std::to_string(cell.y));
        // Starts over for each cell, so the 2x2 tile is always ID 1 and the small one ID 2; the
        // survivor must be 2, whichever covered cell was clicked.
        StartInitialLayout(3, 3);
        PlaceAt(TileType::Size_2x2, 1, 1);
        PlaceAt(TileType::Size_1x1, 0, 0);
        Click(CellCentre(cell.x, cell.y), 1);
        EXPECT_EQ(TileIDs(), (std::vector<std::int32_t>{2}));
        EXPECT_EQ(map->tileDict.size(), 1u);
    }
    // After the last round only the small tile at (0, 0) is left, so (2, 0) is empty: the click is
    // logged and removes nothing.
    Click(CellCentre(2, 0), 1);
    EXPECT_TRUE(log.Has(LogLevel::Info, "未找到格子可删除 - 网格位置:(2,0)"));
    EXPECT_EQ(TileIDs().size(), 1u);
}

TEST_F(LevelEditorTest, ALongPressOnATouchScreenRemovesTheTile) {
    StartInitialLayout(3, 3);
    PlaceAt(TileType::Size_1x1, 1, 1);
    // A 2x2 tile at (1, 1) would stay on the board, 1 + 2 = 3, but it overlaps the tile there. The
    // touch can therefore place nothing, and a changed count can only mean a removal.
    editor->SetCurrentTileType(static_cast<int>(TileType::Size_2x2));  // nothing fits at (1, 1) now
    Queue(engine::InputEvent::Kind::TouchBegan, CellCentre(1, 1));
    rt.Step(10);
    EXPECT_EQ(TileIDs().size(), 1u) << "a short press removes nothing";
    // The touch has not ended, so these 40 frames add to the 10 before; the tile has to go
    // somewhere between the 10th and the 50th.
    rt.Step(40);
    EXPECT_TRUE(TileIDs().empty());
    Queue(engine::InputEvent::Kind::TouchEnded, CellCentre(1, 1));
}

TEST_F(LevelEditorTest, LoadingTakesTheLevelRenumbersItAndContinuesItsIDs) {
    // The name says 1-7 and the content 3-9: the numbers asked for win, and the mismatch is
    // logged.
    WriteLevelFile("Level1_7",
                   LevelOf(3, 9, {Record(4, 0, 0), Record(9, 1, 0), Record(2, 2, 0, TileType::Size_1x2)}));
    // Sets the mode directly because SwitchEditMode would also exchange the layout.
    editor->isTargetEditMode = false;
    ASSERT_TRUE(editor->LoadLevelForEdit(1, 7));
    // One past the highest ID, 9 + 1, and not the number of tiles plus one; otherwise a new tile
    // could get an ID that is already in use.
    EXPECT_EQ(editor->nextTileID, 10);
    EXPECT_EQ(editor->GetCurrentFullLevelID(), "1-7");
    EXPECT_TRUE(log.Has(LogLevel::Warning, "关卡ID不匹配！请求章节-关卡:1-7, 加载到的章节-关卡:3-9"));
    EXPECT_EQ(map->tileDict.size(), 3u);

    // A missing file leaves the level as it was.
    EXPECT_FALSE(editor->LoadLevelForEdit(1, 8));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "找不到关卡 1-8 的配置文件"));
    EXPECT_EQ(editor->GetCurrentFullLevelID(), "1-7");
}

TEST_F(LevelEditorTest, LoadingInTargetModeShowsTheTargetLayout) {
    WriteLevelFile("Level1_2", LevelOf(1, 2, {Record(1, 0, 0), Record(2, 1, 0)}));
    WriteLevelFile("Target1_2", LevelOf(1, 2, {}, {Record(10001, 2, 2), Record(10002, 1, 2)}));
    ASSERT_TRUE(editor->IsTargetEditMode());
    ASSERT_TRUE(editor->LoadLevelForEdit(1, 2));
    // The file holds 10001 and 10002; while being edited they are 1 and 2, so the next free ID is
    // 3 and not 10003.
    ASSERT_EQ(TileIDs(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(editor->currentLevel->Tiles[0].X, 2) << "the target's tile, not the initial one";
    EXPECT_EQ(editor->nextTileID, 3);
}

TEST_F(LevelEditorTest, TargetIDsAreRaisedBy10000OnSaveAndLoweredOnLoad) {
    editor->isTargetEditMode = false;
    WriteLevelFile("Level1_3", LevelOf(1, 3, {Record(1, 0, 0), Record(2, 1, 1)}));
    ASSERT_TRUE(editor->LoadLevelForEdit(1, 3));
    editor->SwitchEditMode();  // to the target: no file yet, an empty layout
    EXPECT_TRUE(editor->currentLevel->Tiles.empty());
    editor->currentLevel->Tiles = {Record(1, 2, 2), Record(2, 0, 1, TileType::Size_1x2, "1-12-2")};
    editor->SaveAsTarget();

    auto written = ReadWritten("Target1_3");
    ASSERT_TRUE(written);
    // A target file carries no limit of its own and leaves Tiles empty; the tiles are in
    // TargetTiles.
    EXPECT_EQ(written->StepLimit, 0);
    EXPECT_TRUE(written->Tiles.empty());
    ASSERT_EQ(written->TargetTiles.size(), 2u);
    EXPECT_EQ(written->TargetTiles[0].ID, 10001);
    EXPECT_EQ(written->TargetTiles[1].ID, 10002);
    EXPECT_EQ(written->TargetTiles[1].ItemImageID, "1-12-2");

    // Once to the initial layout and once back, so the target shown next has been read from the
    // file just written.
    editor->SwitchEditMode();
    editor->SwitchEditMode();
    ASSERT_EQ(TileIDs(), (std::vector<std::int32_t>{1, 2}));
    // The initial layout also has IDs 1 and 2, so the IDs alone would not tell the layouts apart;
    // the 1x2 tile belongs to the target.
    EXPECT_EQ(editor->currentLevel->Tiles[1].Type, TileType::Size_1x2);
}

TEST_F(LevelEditorTest, SwitchingToAMissingInitialFileKeepsTheTargetAsTheInitialLayout) {
    editor->CreateNewLevel(4, 3, 2);
    editor->currentLevel->Tiles = {Record(5, 3, 0), Record(6, 0, 2, TileType::Size_2x1)};
    editor->SwitchEditMode();
    EXPECT_FALSE(editor->IsTargetEditMode());
    EXPECT_TRUE(log.Has(LogLevel::Info, "找不到初始布局文件，使用目标布局作为初始布局"));
    // The tiles are taken over with their IDs, 5 and 6, and are not numbered afresh.
    EXPECT_EQ(TileIDs(), (std::vector<std::int32_t>{5, 6}));
    EXPECT_EQ(editor->currentLevel->Width, 4);
}

TEST_F(LevelEditorTest, ResizingKeepsTheLevelsNumbersAndStepLimitButEmptiesTheBoard) {
    StartInitialLayout(3, 3, 2);
    editor->SetCurrentLevelStepLimit(9);
    PlaceAt(TileType::Size_1x1, 0, 0);
    editor->ResizeCurrentLevel(5, 4);
    // Taken after the resize, so the reference names the level that the resize left behind.
    const LevelData& level = *editor->currentLevel;
    EXPECT_EQ(level.ChapterID, 2);
    EXPECT_EQ(level.LevelID, 1);
    EXPECT_EQ(level.StepLimit, 9);
    EXPECT_EQ(level.Width, 5);
    EXPECT_TRUE(level.Tiles.empty());
    EXPECT_TRUE(map->tileDict.empty());
    // The tile placed above had ID 1. The board is empty now, but the counter is not set back.
    EXPECT_EQ(editor->nextTileID, 2);
}

TEST_F(LevelEditorTest, DraggedPositionsAreWhatTheTargetSaveWrites) {
    editor->CreateNewLevel(3, 3, 1);  // target layout
    editor->currentLevel->Tiles = {Record(1, 0, 0)};
    // Gives the board a tile to move. The save below has to collect its position from there: (0,
    // 0), then (2, 0), then (2, 1).
    map->CreateMap(*editor->currentLevel);
    // As drags on the board leave it: right by two, then up by one.
    ASSERT_TRUE(map->ApplyMove(BoardAxis::Row, 0, 2));
    ASSERT_TRUE(map->ApplyMove(BoardAxis::Column, 2, 1));
    editor->SaveAsTarget();
    auto written = ReadWritten("Target1_1");
    ASSERT_TRUE(written);
    ASSERT_EQ(written->TargetTiles.size(), 1u);
    EXPECT_EQ(written->TargetTiles[0].X, 2);
    EXPECT_EQ(written->TargetTiles[0].Y, 1);
}

TEST_F(LevelEditorTest, AFailedWriteIsReportedNotCelebrated) {
    std::string notice;
    editor->onNotice.AddListener([&](const std::string& text) { notice = text; });
    engine::File::CreateDirectory(appData / "Resources");
    // A file named "Levels" stands where the folder should be, so the save cannot create its file
    // inside it.
    engine::File::WriteAllTextAtomic(appData / "Resources" / "Levels", "not a folder");
    editor->CreateNewLevel(3, 3, 1);
    editor->SaveAsTarget();
    EXPECT_GE(log.Count(LogLevel::Error), 1u);
    EXPECT_FALSE(log.Has(LogLevel::Info, "已保存目标布局：章节1-关卡1，将使用初始文件的步数限制"));
    // rfind with position 0 finds the text only at the very start, so this checks how the notice
    // begins and leaves the rest free.
    EXPECT_EQ(notice.rfind("保存失败", 0), 0u) << notice;
}

TEST_F(LevelEditorTest, SavedLevelsReachTheCatalogueWithTheirTargetAtOnce) {
    StartInitialLayout(3, 3);
    PlaceAt(TileType::Size_1x1, 0, 0);
    editor->SaveCurrentLevel();
    editor->SwitchEditMode();
    editor->currentLevel->Tiles = {Record(1, 2, 2)};
    editor->SaveAsTarget();
    // Nothing reloads the catalogue between the saves and this call. The entry joins both files,
    // and its target IDs keep the raised form.
    const LevelData* entry = LevelManager::Instance()->GetLevelData(1, editor->GetCurrentLevelID());
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->TargetTiles.size(), 1u);
    EXPECT_EQ(entry->TargetTiles[0].ID, 10001);
    EXPECT_EQ(entry->TargetTiles[0].X, 2);
}

TEST_F(LevelEditorTest, OpeningOnTheThirteenthCatalogueLevelTriesLevel13OfChapter1) {
    for (int level = 1; level <= 12; ++level)
        WriteLevelFile("Level1_" + std::to_string(level), LevelOf(1, level));
    WriteLevelFile("Level2_1", LevelOf(2, 1, {Record(1, 0, 0)}));
    LevelManager* levels = LevelManager::Instance();
    // The index counts from 0: 0 to 11 are the twelve levels of chapter 1, and 12 is level 2-1.
    levels->SetCurrentLevelIndex(12);
    ASSERT_EQ(levels->CurrentLevel()->GetFullLevelID(), "2-1");
    editor->LoadCurrentGameLevel();
    EXPECT_TRUE(log.Has(LogLevel::Warning, "找不到关卡 1-13 的配置文件"));
    // Index 12 is turned into level 13 of chapter 1 and not into 2-1. There is no such file, so a
    // new level is made, numbered 12 + 1; its empty board shows that 2-1, which has a tile, was
    // not loaded.
    EXPECT_EQ(editor->GetCurrentFullLevelID(), "1-13") << "a new level, numbered after the chapter's files";
    EXPECT_EQ(editor->GetCurrentLevelWidth(), 3);
    EXPECT_TRUE(editor->currentLevel->Tiles.empty());
}

TEST_F(LevelEditorTest, LeavingWhileTheTargetIsEditedSavesNothingAndClearsTheBoard) {
    // A bare object is enough here, since the test only looks at whether it is still active.
    engine::SceneObject* panel = engine::SceneObject::Create("EditorPanel");
    editor->EditorPanel = panel;
    editor->CreateNewLevel(3, 3, 1);
    editor->currentLevel->Tiles = {Record(1, 0, 0)};
    map->CreateMap(*editor->currentLevel);
    // Set directly, so that the toggle below leaves the editor instead of entering it. Leaving
    // tries to save the initial layout, which target mode refuses, and the board is cleared all
    // the same.
    editor->editorMode = true;
    editor->ToggleEditorMode();
    EXPECT_FALSE(editor->editorMode);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "当前是目标编辑模式，请先切换到初始布局模式再保存初始关卡"));
    EXPECT_FALSE(ReadWritten("Level1_1"));
    EXPECT_TRUE(map->tileDict.empty());
}

TEST(EditorLevelFiles, NamesAreBuiltFromValidNumbersOnly) {
    EXPECT_EQ(editorfiles::LevelFileName(editorfiles::LEVEL_KIND, 2, 11), "Level2_11");
    EXPECT_EQ(editorfiles::LevelFileName(editorfiles::TARGET_KIND, 1, 3), "Target1_3");
    // The result can be empty: a chapter or level below 1 gives no name, and neither does a kind
    // with a path in it, so no file name is built that leads out of the folder.
    EXPECT_FALSE(editorfiles::LevelFileName(editorfiles::LEVEL_KIND, -1, 3));
    EXPECT_FALSE(editorfiles::LevelFileName(editorfiles::LEVEL_KIND, 1, 0));
    EXPECT_FALSE(editorfiles::LevelFileName("../Level", 1, 1));
}

}  // namespace
