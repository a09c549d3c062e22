// The level catalogue: which files become levels, their order, target layouts, the default
// level and the editor's writes.
#include <gtest/gtest.h>

#include <vector>

#include "core/EventCenter.h"
#include "engine/log/Log.h"
#include "progress/LevelTestSupport.h"
#include "support/LogCapture.h"

namespace progress_test {
namespace {

using engine::LogLevel;
using testsupport::LogCapture;

// Keeps the catalogue's order, so comparing the result checks the sorting as well as which levels
// are there.
std::vector<std::string> Keys(const std::vector<LevelData>& levels) {
    std::vector<std::string> keys;
    for (const auto& level : levels) keys.push_back(level.GetFullLevelID());
    return keys;
}

// Compares only the start of a line, for messages that end in details the test does not fix, such
// as a parser's own error text.
bool HasLineStartingWith(const LogCapture& capture, LogLevel level, const std::string& start) {
    for (const auto& line : capture.Lines())
        if (line.level == level && line.text.starts_with(start)) return true;
    return false;
}

class CatalogueTest : public LevelManagerTest {};

TEST_F(CatalogueTest, LevelFilesAreSortedByNumberAndOnlyLevelFilesBecomeLevels) {
    CopyFixtureLevels("catalogue");
    LogCapture capture;
    // Found in text order (Level1_1, Level1_10, Level1_2, ...); Target files and the gold table
    // are no levels, and the broken Level9_9 is left out.
    EXPECT_EQ(Keys(Manager().GetAllLevels()), (std::vector<std::string>{"1-1", "1-2", "1-9", "1-10", "2-1"}));
    EXPECT_TRUE(HasLineStartingWith(capture, LogLevel::Error, "加载关卡 Level9_9 失败: "))
        << testing::PrintToString(capture.Described());
    EXPECT_FALSE(
        HasLineStartingWith(capture, LogLevel::Warning, "未在Resources/Levels目录下找到任何关卡文件"));
    // Indexes count from 0 in sorted order: 1-1, 1-2, 1-9, 1-10 puts 1-10 at 3.
    EXPECT_EQ(Manager().GetLevelIndex(1, 10), 3);
    // 0 is also the index of the first level, so the index alone does not tell whether a level
    // exists. GetLevelData does, by giving null.
    EXPECT_EQ(Manager().GetLevelIndex(7, 7), 0) << "a level not in the catalogue answers 0";
    EXPECT_EQ(Manager().GetLevelData(7, 7), nullptr);
}

// A target file replaces only the target layout of its level. The step limit and the start tiles
// still come from the level file, and a missing or broken target file changes nothing.
TEST_F(CatalogueTest, TargetFilesGiveTheTargetLayout) {
    CopyFixtureLevels("catalogue");
    LogCapture capture;
    Manager();

    const LevelData* first = Manager().GetLevelData(1, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->StepLimit, 5) << "the level file's limit, not the target file's 0";
    ASSERT_EQ(first->Tiles.size(), 2u);
    ASSERT_EQ(first->TargetTiles.size(), 2u);
    // The target tiles keep the order of their file too, with 10002 before 10001. They are not
    // sorted by ID.
    EXPECT_EQ(first->TargetTiles[0].ID, 10002) << "target IDs keep their offset";
    EXPECT_EQ(first->TargetTiles[0].Type, TileType::Size_1x2);
    EXPECT_EQ(first->TargetTiles[1].ID, 10001);
    EXPECT_EQ(first->TargetTiles[1].X, 1);
    EXPECT_EQ(first->TargetTiles[1].Y, 1);
    EXPECT_EQ(first->TargetTiles[1].ItemImageID, "1-11-1");

    // Without a target file a level keeps the layout of its own file.
    const LevelData* second = Manager().GetLevelData(1, 2);
    ASSERT_EQ(second->TargetTiles.size(), 1u);
    EXPECT_EQ(second->TargetTiles[0].X, 1);

    // A broken target file is logged and leaves the level's own target layout.
    EXPECT_TRUE(HasLineStartingWith(capture, LogLevel::Error, "加载关卡 1-10 的目标数据失败: "));
    const LevelData* tenth = Manager().GetLevelData(1, 10);
    ASSERT_EQ(tenth->TargetTiles.size(), 1u);
    EXPECT_EQ(tenth->TargetTiles[0].ID, 10007);
}

// With no level files the catalogue makes a 3 x 3 level by itself, so there is a level to play,
// and also writes it to the editor folder.
TEST_F(CatalogueTest, EmptyLevelsFolderGivesOneDefaultLevelWrittenForTheEditor) {
    LogCapture capture;
    ASSERT_EQ(Manager().GetLevelCount(), 1);
    EXPECT_TRUE(capture.Has(LogLevel::Warning, "未在Resources/Levels目录下找到任何关卡文件，将创建默认关卡"));

    const LevelData& level = *Manager().GetLevelData(1, 1);
    EXPECT_EQ(level.Width, 3);
    EXPECT_EQ(level.Height, 3);
    EXPECT_EQ(level.StepLimit, 15);
    ASSERT_EQ(level.Tiles.size(), 9u);
    // Tiles run row by row with IDs from 1: i = 5 is ID 6 at X 2, Y 1.
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(level.Tiles[i].ID, i + 1);
        EXPECT_EQ(level.Tiles[i].X, i % 3);
        EXPECT_EQ(level.Tiles[i].Y, i / 3);
        EXPECT_EQ(level.Tiles[i].Type, TileType::Size_1x1);
        EXPECT_FALSE(level.Tiles[i].HasItem);
    }
    EXPECT_EQ(ReadText(EditorLevels() / "Level1_1.json"), level.ToLevelFileText());
}

TEST_F(CatalogueTest, DefaultLevelStaysInMemoryWhenTheResourcesFolderCannotBeWritten) {
    // A plain file with the folder's name keeps the folder from being created, so writing the
    // default level fails.
    WriteText(appData / "Resources", "a file where the folder should be");
    LogCapture capture;
    EXPECT_EQ(Manager().GetLevelCount(), 1);
    EXPECT_TRUE(HasLineStartingWith(capture, LogLevel::Warning,
                                    "[LevelManager] 默认关卡无法写入文件，仅保留在内存中: "))
        << testing::PrintToString(capture.Described());
}

// Saving does two things: it writes the level without its targets to the editor folder, and it
// puts the level, targets included, into the catalogue in memory.
TEST_F(CatalogueTest, SavedLevelsGoToTheEditorFolderWithoutTargetsAndAreReadBackFirst) {
    CopyFixtureLevels("catalogue");
    // A copy, so the edit reaches the catalogue only through SaveLevel.
    LevelData edited = *Manager().GetLevelData(1, 2);
    edited.StepLimit = 9;
    Manager().SaveLevel(edited);

    const LevelData written = LevelData::FromLevelFileText(ReadText(EditorLevels() / "Level1_2.json"));
    EXPECT_EQ(written.StepLimit, 9);
    EXPECT_TRUE(written.TargetTiles.empty()) << "the target layout lives in the target file";
    EXPECT_EQ(written.Tiles, edited.Tiles);
    EXPECT_EQ(Manager().GetLevelData(1, 2)->TargetTiles, edited.TargetTiles) << "kept in memory";
    EXPECT_EQ(Manager().GetLevelIndex(1, 2), 1) << "replaced where it stood";

    // A new level goes to the end, unsorted, until the catalogue is read again.
    Manager().SaveLevel(MakeLevel(1, 3));
    EXPECT_EQ(Keys(Manager().GetAllLevels()),
              (std::vector<std::string>{"1-1", "1-2", "1-9", "1-10", "2-1", "1-3"}));
    // Reading again sorts 1-3 into its place, and takes 1-2 from the editor folder although a
    // packaged file exists. The targets of 1-2 were held only in memory after the save, so they
    // are gone now.
    Manager().LoadAllLevels();
    EXPECT_EQ(Keys(Manager().GetAllLevels()),
              (std::vector<std::string>{"1-1", "1-2", "1-3", "1-9", "1-10", "2-1"}));
    EXPECT_EQ(Manager().GetLevelData(1, 2)->StepLimit, 9) << "the editor's copy wins over the packaged one";
    EXPECT_TRUE(Manager().GetLevelData(1, 2)->TargetTiles.empty()) << "no target file for 1-2";
}

// A file can parse well and still hold a board that cannot be played. Such a level is left out of
// the catalogue, and such a target layout is dropped while its level stays.
TEST_F(CatalogueTest, ABrokenLevelIsNeverPlayedAndTheLogNamesItsFileAndFault) {
    WriteLevels({{1, 2}});
    LevelData overlapping = MakeLevel(1, 3);
    // The 2x2 tile at (0, 0) covers the cells from (0, 0) to (1, 1), so the small tile at (1, 1)
    // lies on its last cell.
    overlapping.Tiles = {TileData(0, 0, TileType::Size_2x2, false, ""),
                         TileData(1, 1, TileType::Size_1x1, false, "")};
    // Set by hand because the expected message names the tiles by ID.
    overlapping.Tiles[0].ID = 1;
    overlapping.Tiles[1].ID = 2;
    WriteLevel(overlapping);
    LevelData farTarget;
    farTarget.ChapterID = 1;
    farTarget.LevelID = 2;
    // The largest signed 32-bit number: adding even one cell of tile width to it would overflow,
    // so the bounds check has to refuse it without relying on that sum.
    farTarget.TargetTiles = {TileData(2147483647, 0, TileType::Size_1x1, false, "")};
    farTarget.TargetTiles[0].ID = 10001;
    WriteText(PackagedLevels() / "Target1_2.json", farTarget.ToLevelFileText());

    LogCapture capture;
    EXPECT_EQ(Keys(Manager().GetAllLevels()), (std::vector<std::string>{"1-1", "1-2"}));
    EXPECT_TRUE(capture.Has(
        LogLevel::Error,
        "[LevelManager] 关卡文件 Levels/Level1_3 无效，不能游玩: tiles 1 and 2 share the cell (1, 1)"))
        << testing::PrintToString(capture.Described());
    EXPECT_TRUE(HasLineStartingWith(capture, LogLevel::Error,
                                    "[LevelManager] 关卡文件 Levels/Target1_2 无效，不能游玩: "
                                    "target layout: tile 10001 at (2147483647, 0)"));
    EXPECT_TRUE(Manager().GetLevelData(1, 2)->TargetTiles.empty()) << "the level keeps the target it had";

    Board();
    ASSERT_TRUE(Manager().LoadLevelByChapterAndLevelID(1, 1));
    // Level 1-3 has a file but no place in the catalogue, so loading it fails and must not move
    // the current level.
    EXPECT_FALSE(Manager().LoadLevelByChapterAndLevelID(1, 3));
    EXPECT_EQ(Manager().CurrentLevel()->GetFullLevelID(), "1-1") << "the player stays where they were";

    // A level file that goes bad after the catalogue was read leaves the level as it was.
    LevelData tooWide = MakeLevel(1, 1);
    // The same extreme for the board's width. The refused file must leave the old entry with its
    // width of 3.
    tooWide.Width = 2147483647;
    // Goes to the editor folder because a file there is read before the packaged one of the same
    // name.
    WriteText(EditorLevels() / "Level1_1.json", tooWide.ToLevelFileText());
    Manager().ReloadLevelData(Manager().GetLevelIndex(1, 1));
    EXPECT_EQ(Manager().GetLevelData(1, 1)->Width, 3);
    EXPECT_TRUE(HasLineStartingWith(capture, LogLevel::Error,
                                    "[LevelManager] 关卡文件 Levels/Level1_1 无效，不能游玩: "
                                    "the board is 2147483647x"));
}

// Reloading one level replaces its entry from the level file alone. Its target file is not read at
// that point, and a file that cannot be parsed leaves the entry as it is.
TEST_F(CatalogueTest, ReloadingOneLevelReadsItsFileAgain) {
    CopyFixtureLevels("catalogue");
    const std::int32_t index = Manager().GetLevelIndex(1, 1);
    LevelData changed = MakeLevel(1, 1);
    changed.StepLimit = 3;
    WriteText(EditorLevels() / "Level1_1.json", changed.ToLevelFileText());
    Manager().ReloadLevelData(index);
    EXPECT_EQ(Manager().GetLevelData(1, 1)->StepLimit, 3);
    EXPECT_TRUE(Manager().GetLevelData(1, 1)->TargetTiles.empty()) << "the target file is read when loaded";

    WriteText(EditorLevels() / "Level1_1.json", "{broken");
    LogCapture capture;
    Manager().ReloadLevelData(index);
    EXPECT_TRUE(HasLineStartingWith(capture, LogLevel::Error, "从文件重新加载关卡 1-1 失败: "));
    EXPECT_EQ(Manager().GetLevelData(1, 1)->StepLimit, 3) << "the old entry stays";

    // With five levels the valid indexes are 0 to 4. Both -1 and 5 lie just outside and must
    // change nothing.
    Manager().ReloadLevelData(-1);
    Manager().ReloadLevelData(Manager().GetLevelCount());
    EXPECT_EQ(Manager().GetLevelCount(), 5);
}

TEST_F(CatalogueTest, DelayedReloadReadsNewFilesAndTellsTheChooser) {
    WriteLevels({{1, 2}});
    Manager();
    int updates = 0;
    EventCenter::Instance()->AddEventListener(E_EventType::E_LevelDataUpdated, [&] { ++updates; });
    // Written after the catalogue was read, so only the delayed reload can bring it in.
    WriteLevel(MakeLevel(1, 3));
    Manager().ReloadLevelsAfterDelay(0.5f);
    runtime.Step(20);  // a third of a second
    EXPECT_EQ(Manager().GetLevelCount(), 2);
    EXPECT_EQ(updates, 0);
    // 40 steps in all are two thirds of a second, which is past the delay of 0.5. The update event
    // must come once, together with the new level.
    runtime.Step(20);
    EXPECT_EQ(Manager().GetLevelCount(), 3);
    EXPECT_EQ(updates, 1);
}

// Levels 1-2 and 2-1 are paid from the table, while 1-1 gets the fallback of 50.
TEST_F(CatalogueTest, GoldTableGivesTheFirstRowElseFifty) {
    CopyFixtureLevels("catalogue");
    EXPECT_EQ(Manager().GetLevelGoldReward(1, 2), 80);
    EXPECT_EQ(Manager().GetLevelGoldReward(2, 1), 120);
    EXPECT_EQ(Manager().GetLevelGoldReward(1, 1), 50);
}

// The three cases are no file at all, text that is not JSON, and JSON without the expected list.
// Each pays 50 and logs nothing.
TEST_F(CatalogueTest, MissingOrBrokenGoldTablePaysFiftySilently) {
    WriteLevels({{1, 2}});
    // The manager is made before any capture starts, so what it logs at creation does not count
    // against the silence checked below.
    Manager();
    for (const char* table : {"", "{not json", R"({"other": 1})"}) {
        SCOPED_TRACE(table);
        // Removed for each case, so that the case without a file does not find an older table.
        std::filesystem::remove(PackagedLevels() / "LevelGoldRewards.json");
        if (*table) WriteText(PackagedLevels() / "LevelGoldRewards.json", table);
        LogCapture capture;
        Manager().LoadGoldRewardData();
        EXPECT_EQ(Manager().GetLevelGoldReward(1, 2), 50);
        EXPECT_TRUE(capture.Lines().empty()) << testing::PrintToString(capture.Described());
        // A failed load leaves an empty list rather than no list, so code that reads the rows
        // always has one to go through.
        ASSERT_TRUE(Manager().goldRewardData.levelRewards.has_value());
        EXPECT_TRUE(Manager().goldRewardData.levelRewards->empty());
    }
}

}  // namespace
}  // namespace progress_test
