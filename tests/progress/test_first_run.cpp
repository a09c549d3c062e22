// The first start, and starts with saved files that are missing, empty or broken: what is
// written, and that the player's stored progress is never thrown away.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/log/Log.h"
#include "progress/LevelTestSupport.h"
#include "support/LogCapture.h"

namespace progress_test {
namespace {

using engine::LogLevel;
using testsupport::LogCapture;

// The tests compare saved files as whole text, so key order and number form (1.0 rather than 1)
// are part of what they check. A new player field changes this string too.
constexpr const char* kNewPlayerFile =
    R"({"totalGold":0,"lastChapterIndex":0,"lastPlayedChapter":1,"lastPlayedLevel":1,"currentSkinId":1,)"
    R"("ownedSkinIds":[1],"GuideShown":false,"GuildTest":false,"musicVolume":1.0,"soundVolume":1.0,)"
    R"("shakeEnabled":true,"lastBGMIndex":0})";

// The stored player fixture, with the position moved to 1-1 by the default level states.
constexpr const char* kStoredPlayerAtTheStart =
    R"({"totalGold":345,"lastChapterIndex":0,"lastPlayedChapter":1,"lastPlayedLevel":1,"currentSkinId":3,)"
    R"("ownedSkinIds":[1,5,3],"GuideShown":true,"GuildTest":false,"musicVolume":0.5,"soundVolume":2.25,)"
    R"("shakeEnabled":false,"lastBGMIndex":2})";

// The result of an empty states list: a single entry, even when the catalogue holds more levels.
// It also serves as the well-formed states file in the broken-file test.
constexpr const char* kOnlyFirstLevelOpen = R"({"states":[{"levelKey":"1-1","state":1,"bestStep":-1}]})";

// The sign that the default states were used. It is expected when the states file is missing or
// broken and must be absent when the file holds an empty list.
constexpr const char* kStatesError = "[LevelManager] 无法加载关卡状态，使用默认配置";

class FirstRunTest : public LevelManagerTest {
  protected:
    // Ten levels, found in the text order 1-1, 1-10, 1-2, ...
    void WriteTenLevels() const { WriteLevels({{1, 10}}); }
};

TEST_F(FirstRunTest, FirstStartWritesBothFilesAsTheRulesSay) {
    WriteTenLevels();
    // The capture has to exist before the first Manager() call, because that call creates the
    // manager and the loading messages are logged during it.
    LogCapture capture;
    Manager();
    EXPECT_TRUE(capture.Has(LogLevel::Error, kStatesError));
    // The saved order is by number, although the files are found in text order: 1-10 comes last
    // here, where a text sort would put it right after 1-1.
    EXPECT_EQ(
        Saved("LevelStates"),
        R"({"states":[{"levelKey":"1-1","state":1,"bestStep":-1},{"levelKey":"1-2","state":0,"bestStep":-1},)"
        R"({"levelKey":"1-3","state":0,"bestStep":-1},{"levelKey":"1-4","state":0,"bestStep":-1},)"
        R"({"levelKey":"1-5","state":0,"bestStep":-1},{"levelKey":"1-6","state":0,"bestStep":-1},)"
        R"({"levelKey":"1-7","state":0,"bestStep":-1},{"levelKey":"1-8","state":0,"bestStep":-1},)"
        R"({"levelKey":"1-9","state":0,"bestStep":-1},{"levelKey":"1-10","state":0,"bestStep":-1}]})");
    EXPECT_EQ(Saved("PlayerData"), kNewPlayerFile);
    EXPECT_EQ(Manager().CurrentLevel()->GetFullLevelID(), "1-1");
    // No level has been passed yet, so chapter 1 has no entry at all rather than an entry of zero.
    EXPECT_TRUE(Manager().ChapterPassedTable().empty());
}

// No level files are written here, so the catalogue falls back to one default level. That is why
// the last expected line reports exactly 1 unlocked level.
TEST_F(FirstRunTest, CreationLoadsLevelsThenStatesThenTurnsOnTestMode) {
    // The default has to be set before the first Manager() call, since the manager is created
    // there.
    LevelManager::SetDefaultTestCheatMode(true);
    LogCapture capture;
    Manager();
    runtime.Step();
    std::vector<std::string> own;  // the store's own lines left out
    for (const auto& line : capture.Described())
        if (line.find("[JsonMgr]") == std::string::npos && line.find("用户文件不存在") == std::string::npos)
            own.push_back(line);
    // Comparing the whole list checks the order of the steps and also that no further line of the
    // manager's own slips in between.
    EXPECT_EQ(own,
              (std::vector<std::string>{"Warning: 未在Resources/Levels目录下找到任何关卡文件，将创建默认关卡",
                                        std::string("Error: ") + kStatesError,
                                        "Info: [LevelManager] 测试模式启动：自动解锁所有关卡",
                                        "Info: [LevelManager] 测试模式：已自动解锁 1 个关卡"}));
}

TEST_F(FirstRunTest, SecondStartReadsTheFilesBackUnchanged) {
    WriteTenLevels();
    Manager();
    const std::string states = Saved("LevelStates");
    const std::string player = Saved("PlayerData");
    // The first run is torn down before the second runtime is made, so the next Manager() call has
    // to build its state from the files and not from memory.
    runtime.Reset();

    testing_support::TestRuntime secondRun;
    LogCapture capture;
    Manager();
    // The error count covers the default-states message too: a second start that fell back to
    // defaults would write the same text here and could pass the comparisons below.
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u) << testing::PrintToString(capture.Described());
    EXPECT_EQ(States(), "1-1=1 1-2=0 1-3=0 1-4=0 1-5=0 1-6=0 1-7=0 1-8=0 1-9=0 1-10=0");
    EXPECT_EQ(Saved("LevelStates"), states);
    EXPECT_EQ(Saved("PlayerData"), player);
    // The files are compared once more after a pause, so a save made at that point has to produce
    // the same text as well.
    secondRun->Pause(true);
    EXPECT_EQ(Saved("LevelStates"), states);
    EXPECT_EQ(Saved("PlayerData"), player);
}

TEST_F(FirstRunTest, AnEmptyStatesListOpensOnlyTheFirstLevel) {
    WriteTenLevels();
    WriteText(SaveFile("LevelStates"), R"({"states":[]})");
    LogCapture capture;
    // States() is the first use of the manager in this test, so the loading happens here, after
    // the file was written and with the capture in place.
    EXPECT_EQ(States(), "1-1=1");
    EXPECT_FALSE(capture.Has(LogLevel::Error, kStatesError))
        << "an empty list is a table, not a missing file";
    EXPECT_EQ(Saved("LevelStates"), kOnlyFirstLevelOpen);
    EXPECT_EQ(Saved("PlayerData"), kNewPlayerFile);
    // Level 1-2 is in the catalogue but has no entry in the table; a level without an entry reads
    // as locked.
    EXPECT_EQ(Manager().GetLevelState(1, 2), LevelState::Locked);
}

TEST_F(FirstRunTest, StoredPlayerRecordSurvivesDefaultLevelStates) {
    struct Case {
        const char* name;
        const char* statesFile;  // null: no file
        // Null stands for the full default table of the three levels, with 1-1 open and the other
        // two locked.
        const char* expectedStates;
    };
    const Case cases[] = {
        {"no states file", nullptr, nullptr},
        {"broken states file", "{\"states\":[{\"levelKey\":", nullptr},
        {"empty states list", R"({"states":[]})", kOnlyFirstLevelOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.Reset();
        testing_support::TestRuntime run;  // a fresh level manager for each case
        WriteLevels({{1, 3}});
        // The cases share one save folder, so the files of the case before must go; otherwise the
        // "no states file" case could find one.
        RemoveSaves();
        CopyFixtureSave("saves/PlayerData.json", "PlayerData");
        if (c.statesFile) WriteText(SaveFile("LevelStates"), c.statesFile);

        // This is the first use of the manager in the case, so the saves must all be in place
        // above it. The values are those of the fixture; a new player's would be 0 gold and skin 1
        // alone.
        EXPECT_EQ(Manager().TotalGold(), 345);
        EXPECT_EQ(Manager().GetOwnedSkinIds(), (std::vector<std::int32_t>{1, 5, 3}));
        EXPECT_EQ(Manager().GetCurrentSkinId(), 3);
        EXPECT_TRUE(Manager().IsGuideShown());
        EXPECT_FLOAT_EQ(Manager().GetSoundVolume(), 2.25f);
        EXPECT_EQ(Saved("PlayerData"), kStoredPlayerAtTheStart);
        EXPECT_EQ(Saved("LevelStates"), c.expectedStates
                                            ? c.expectedStates
                                            : R"({"states":[{"levelKey":"1-1","state":1,"bestStep":-1},)"
                                              R"({"levelKey":"1-2","state":0,"bestStep":-1},)"
                                              R"({"levelKey":"1-3","state":0,"bestStep":-1}]})");
    }
}

TEST_F(FirstRunTest, BrokenSaveFilesAreKeptBesideTheOriginalBeforeTheyAreReplaced) {
    struct Case {
        const char* name;
        bool breakPlayer;
        bool breakStates;
    };
    // The text is cut inside the skin list, after the gold, so a reader that keeps what it has
    // read so far still gets 345.
    const std::string brokenPlayer = R"({"totalGold": 345, "ownedSkinIds": [1, )";
    // This is well-formed JSON with the wrong type under "states". It has to be treated like a
    // file that cannot be parsed: copied aside, then replaced.
    const std::string brokenStates = R"({"states": "not a list"})";
    for (const Case& c :
         {Case{"player file", true, false}, Case{"states file", false, true}, Case{"both", true, true}}) {
        SCOPED_TRACE(c.name);
        runtime.Reset();
        testing_support::TestRuntime run;
        WriteLevels({{1, 3}});
        RemoveSaves();
        // Copies kept by an earlier case would add to the counts below, which expect exactly one
        // for a broken file and none for a good one.
        for (const char* name : {"PlayerData", "LevelStates"})
            for (const auto& copy : engine::File::KeptCopies(SaveFile(name), "broken"))
                std::filesystem::remove(copy);
        if (c.breakPlayer)
            WriteText(SaveFile("PlayerData"), brokenPlayer);
        else
            CopyFixtureSave("saves/PlayerData.json", "PlayerData");
        if (c.breakStates)
            WriteText(SaveFile("LevelStates"), brokenStates);
        else
            WriteText(SaveFile("LevelStates"), kOnlyFirstLevelOpen);

        LogCapture capture;
        Manager().AddGold(1);  // a save after the start replaces a broken player file
        for (const auto& [broken, name, text] : {std::tuple{c.breakPlayer, "PlayerData", brokenPlayer},
                                                 std::tuple{c.breakStates, "LevelStates", brokenStates}}) {
            const auto copies = engine::File::KeptCopies(SaveFile(name), "broken");
            EXPECT_EQ(copies.size(), broken ? 1u : 0u) << name;
            // The size check above does not stop the test, so front() must not be reached on an
            // empty list.
            if (!broken || copies.empty()) continue;
            const std::string kept = copies.front().string();
            EXPECT_EQ(ReadText(kept), text) << name;
            EXPECT_NE(Saved(name), text) << name << " is replaced";
            EXPECT_TRUE(capture.Has(LogLevel::Warning, "[JsonMgr] 无法解析的文件已另存为: " + kept))
                << testing::PrintToString(capture.Described());
        }
        // The fixture and the cut file both hold 345, so one added gold gives 346 in all three
        // cases.
        EXPECT_EQ(Manager().TotalGold(), 346) << "the gold read before the cut is kept";
        EXPECT_EQ(capture.Has(LogLevel::Error, kStatesError), c.breakStates);
    }
}

}  // namespace
}  // namespace progress_test
