// The saved player record and level states: the operations on them, their file formats and the
// moments they are written.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/EventCenter.h"
#include "engine/data/Record.h"
#include "progress/LevelMusicSettings.h"
#include "progress/LevelTestSupport.h"
#include "support/LogCapture.h"

namespace progress_test {
namespace {

using engine::LogLevel;
using testsupport::LogCapture;

// Checks the player record and level states as they travel between the stored files and the
// manager's memory. Tests put files in place first, then let Manager() read them, change something
// and compare the file on disk with what is expected. Player changes made through the saving
// setters reach the disk at once, and going to the background or quitting writes both files.
// Values are brought into range on reading and again on writing, and a save that could not be read
// is left untouched.
class PlayerProgressTest : public LevelManagerTest {
  protected:
    // The catalogue the stored fixtures were written for, with both stored files.
    void UseStoredProgress() {
        // The stored position is 2-3, so chapter 2 needs three levels; with fewer the manager
        // would fall back to 1-1.
        WriteLevels({{1, 3}, {2, 3}});
        CopyFixtureSave("saves/PlayerData.json", "PlayerData");
        CopyFixtureSave("saves/LevelStates.json", "LevelStates");
    }
    // Reads the file and not the manager's memory, so a change that was made but not saved shows
    // up.
    PlayerData SavedPlayer() const { return engine::FromJsonText<PlayerData>(Saved("PlayerData")); }
};

TEST_F(PlayerProgressTest, StoredFilesAreReadAndWrittenBackUnchanged) {
    UseStoredProgress();
    EXPECT_EQ(Manager().TotalGold(), 345);
    EXPECT_EQ(Manager().GetCurrentSkinId(), 3);
    // The order is the stored one, not sorted, which the unchanged file at the end depends on.
    EXPECT_EQ(Manager().GetOwnedSkinIds(), (std::vector<std::int32_t>{1, 5, 3}));
    EXPECT_TRUE(Manager().IsGuideShown());
    EXPECT_FLOAT_EQ(Manager().GetMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(Manager().GetSoundVolume(), 2.25f);
    EXPECT_FALSE(Manager().GetShakeEnabled());
    EXPECT_EQ(Manager().GetLastBGMIndex(), 2);
    // The index counts from 0 and the chapter ID from 1, so index 1 and chapter 2 are the same
    // chapter.
    EXPECT_EQ(Manager().GetLastChapterIndex(), 1);
    EXPECT_EQ(Manager().currentChapterID(), 2);
    EXPECT_EQ(Manager().CurrentLevel()->GetFullLevelID(), "2-3");
    // The catalogue also has 2-2, which the stored file lacks. No entry is added for it, otherwise
    // the file could not come back unchanged.
    EXPECT_EQ(States(), "1-1=3 1-2=2 1-3=1 2-1=0 2-3=1");
    EXPECT_EQ(Manager().GetBestStep(1, 1), 6);

    // Going to the background writes both files, and they are then compared as whole texts, so key
    // order and number format count too.
    runtime->Pause(true);
    EXPECT_EQ(Saved("PlayerData"), ReadText(Fixture("saves/PlayerData.json")));
    EXPECT_EQ(Saved("LevelStates"), ReadText(Fixture("saves/LevelStates.json")));
}

TEST_F(PlayerProgressTest, BothFilesAreWrittenOnPauseAndQuitEvenWithNothingChanged) {
    struct Case {
        const char* name;
        std::function<void(engine::Runtime&)> moment;
        bool writes;
    };
    const Case cases[] = {
        {"to the background", [](engine::Runtime& r) { r.Pause(true); }, true},
        {"back from the background", [](engine::Runtime& r) { r.Pause(false); }, false},
        {"quit", [](engine::Runtime& r) { r.Quit(); }, true},
    };
    UseStoredProgress();
    // Made before the loop, so that the manager has read both files before they are removed and is
    // there to hear each moment.
    Manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed in each round, so a file found afterwards was written by this moment and not by
        // the one before.
        RemoveSaves();
        c.moment(*runtime);
        EXPECT_EQ(Exists("PlayerData"), c.writes);
        EXPECT_EQ(Exists("LevelStates"), c.writes);
        if (!c.writes) continue;
        EXPECT_EQ(Saved("PlayerData"), ReadText(Fixture("saves/PlayerData.json")));
        EXPECT_EQ(Saved("LevelStates"), ReadText(Fixture("saves/LevelStates.json")));
    }
}

TEST_F(PlayerProgressTest, FailedWritesAreLoggedPlayerRecordFirst) {
    UseStoredProgress();
    Manager();
    // The stored files have to go before folders of the same name can take their place.
    RemoveSaves();
    std::filesystem::create_directory(SaveFile("PlayerData"));  // a folder where the file goes
    std::filesystem::create_directory(SaveFile("LevelStates"));
    // Started after the set-up, so the two lines expected below are the failed writes and nothing
    // else.
    LogCapture capture;
    runtime->Pause(true);
    const auto lines = capture.Lines();
    // Stops the test here on a different count, because the lines are indexed directly below.
    ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(capture.Described());
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_TRUE(lines[0].text.starts_with("保存玩家数据失败: ")) << lines[0].text;
    EXPECT_EQ(lines[1].level, LogLevel::Error);
    EXPECT_TRUE(lines[1].text.starts_with("保存关卡状态出错: ")) << lines[1].text;
    EXPECT_EQ(Manager().TotalGold(), 345) << "memory keeps the data for the next save";
}

TEST_F(PlayerProgressTest, EveryPlayerChangeIsWrittenAtOnceAndOnlyThePlayerFile) {
    struct Case {
        const char* name;
        std::function<void(LevelManager&)> change;
        std::function<bool(const PlayerData&)> saved;
    };
    // The new values differ from the stored ones, for example gold 345 + 25 = 370 and track 2 to
    // 1, so an old record would not pass. The volumes 2.5 and 0.25 are exact in binary, which
    // makes comparing floats with == sound.
    const Case cases[] = {
        {"gold", [](LevelManager& m) { m.AddGold(25); },
         [](const PlayerData& p) { return p.totalGold == 370; }},
        {"skin used", [](LevelManager& m) { m.SetCurrentSkinId(5); },
         [](const PlayerData& p) { return p.currentSkinId == 5; }},
        {"skin owned", [](LevelManager& m) { m.AddOwnedSkin(7); },
         [](const PlayerData& p) {
             return p.ownedSkinIds == std::vector<std::int32_t>{1, 5, 3, 7};
         }},
        {"music", [](LevelManager& m) { m.SetMusicVolume(2.5f); },
         [](const PlayerData& p) { return p.musicVolume == 2.5f; }},
        {"sound", [](LevelManager& m) { m.SetSoundVolume(0.25f); },
         [](const PlayerData& p) { return p.soundVolume == 0.25f; }},
        {"shake", [](LevelManager& m) { m.SetShakeEnabled(true); },
         [](const PlayerData& p) { return p.shakeEnabled; }},
        {"music track", [](LevelManager& m) { m.SetLastBGMIndex(1); },
         [](const PlayerData& p) { return p.lastBGMIndex == 1; }},
        {"guide", [](LevelManager& m) { m.SetGuideShown(false); },
         [](const PlayerData& p) { return !p.GuideShown; }},
        {"guide test", [](LevelManager& m) { m.SetGuildTest(true); },
         [](const PlayerData& p) { return p.GuildTest; }},
        {"position", [](LevelManager& m) { m.SetCurrentPlayingLevel(1, 2); },
         [](const PlayerData& p) { return p.lastPlayedChapter == 1 && p.lastPlayedLevel == 2; }},
    };
    UseStoredProgress();
    Manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The changes pile up in one manager, but each case removes the file and looks just at its
        // own field.
        RemoveSaves();
        c.change(Manager());
        EXPECT_TRUE(c.saved(SavedPlayer()));
        EXPECT_FALSE(Exists("LevelStates"));
    }
}

TEST_F(PlayerProgressTest, ChangesThatChangeNothingOrAreNotSavingWriteNothing) {
    UseStoredProgress();
    Manager();
    RemoveSaves();
    // Skin 5 is already owned, so the list is not changed and nothing is saved.
    Manager().AddOwnedSkin(5);
    // Called with a value, IsGuideShown and IsGuildTest set it in memory without saving;
    // SetGuideShown and SetGuildTest are the ones that write.
    Manager().IsGuideShown(false);
    Manager().IsGuildTest(true);
    EXPECT_FALSE(Exists("PlayerData"));
    EXPECT_EQ(Manager().GetOwnedSkinIds(), (std::vector<std::int32_t>{1, 5, 3}));
    EXPECT_FALSE(Manager().IsGuideShown());
    EXPECT_TRUE(Manager().IsGuildTest());
    EXPECT_TRUE(Manager().HasSkin(3));
    EXPECT_FALSE(Manager().HasSkin(2));
}

TEST_F(PlayerProgressTest, GoldNeverGoesBelowZero) {
    WriteLevels({{1, 1}});
    std::vector<std::int32_t> totals;
    EventCenter::Instance()->AddEventListener<std::int32_t>(
        E_EventType::E_GoldChanged, [&](std::int32_t total) { totals.push_back(total); });
    Manager().AddGold(30);
    // 30 - 100 would be -70 and is held at 0. The event carries the new total, not the amount
    // added, hence 30 and then 0.
    Manager().AddGold(-100);
    EXPECT_EQ(Manager().TotalGold(), 0);
    EXPECT_EQ(totals, (std::vector<std::int32_t>{30, 0}));
    EXPECT_EQ(SavedPlayer().totalGold, 0);
}

TEST_F(PlayerProgressTest, SavedFilesHoldEveryKeyInOrder) {
    WriteLevels({{1, 2}, {2, 1}});
    Manager().AddGold(120);
    Manager().AddOwnedSkin(4);
    Manager().SetCurrentSkinId(4);
    Manager().SetMusicVolume(0.75f);
    Manager().SetGuideShown(true);
    Manager().SetLevelState(1, 1, LevelState::Passed);
    Manager().UpdateBestStep(1, 1, 5);
    Manager().UpdateBestStep(3, 3, 2);  // a best step without a state is not written
    Manager().SetCurrentPlayingLevel(1, 2);

    // The whole text is compared, so a renamed, moved or missing key fails. Fields not set above
    // show their defaults: skin 1 owned, sound at 1.0, shake on and track 0.
    EXPECT_EQ(
        Saved("PlayerData"),
        R"({"totalGold":120,"lastChapterIndex":0,"lastPlayedChapter":1,"lastPlayedLevel":2,"currentSkinId":4,)"
        R"("ownedSkinIds":[1,4],"GuideShown":true,"GuildTest":false,"musicVolume":0.75,"soundVolume":1.0,)"
        R"("shakeEnabled":true,"lastBGMIndex":0})");
    // An entry is written for each level of the catalogue, even for 2-1, which was not touched.
    // 1-2 has state 1 because the pass of 1-1 opened it.
    EXPECT_EQ(
        Saved("LevelStates"),
        R"({"states":[{"levelKey":"1-1","state":3,"bestStep":5},{"levelKey":"1-2","state":1,"bestStep":-1},)"
        R"({"levelKey":"2-1","state":0,"bestStep":-1}]})");
}

// One bad value in the player's file must not cost the gold, and nothing out of range is kept.
TEST_F(PlayerProgressTest, EachFieldOfTheStoredRecordIsKeptInRangeOnItsOwn) {
    // The stored value is given as JSON text, so a case can hold the wrong kind of value as well
    // as one out of range.
    struct Case {
        const char* name;
        const char* key;
        const char* stored;
        std::function<bool(const PlayerData&)> read;
    };
    // The lambdas below can read this without capturing it, because it is a const integer with a
    // constant initialiser.
    const std::int32_t maxGold = std::numeric_limits<std::int32_t>::max();
    // A number out of range goes to the nearest limit: 3000000000 becomes 2147483647, and a volume
    // is held between 0 and 2.5. A value of the wrong kind falls back to the default, and a
    // chapter or level outside the catalogue to 1. In the skin list just the bad entries and
    // repeats go, and the order stays.
    const Case cases[] = {
        {"volume too large for a float", "musicVolume", "1e39",
         [](const PlayerData& p) { return p.musicVolume == 2.5f; }},
        {"volume below 0", "soundVolume", "-3", [](const PlayerData& p) { return p.soundVolume == 0.0f; }},
        {"volume of the wrong kind", "soundVolume", "null",
         [](const PlayerData& p) { return p.soundVolume == 1.0f; }},
        {"gold of the wrong kind", "totalGold", R"("lots")",
         [](const PlayerData& p) { return p.totalGold == 0; }},
        {"gold beyond 32 bits", "totalGold", "3000000000",
         [](const PlayerData& p) { return p.totalGold == maxGold; }},
        {"gold below 0", "totalGold", "-5", [](const PlayerData& p) { return p.totalGold == 0; }},
        {"chapter at the lowest int", "lastPlayedChapter", "-2147483648",
         [](const PlayerData& p) { return p.lastPlayedChapter == 1; }},
        {"chapter beyond the catalogue", "lastPlayedChapter", "99",
         [](const PlayerData& p) { return p.lastPlayedChapter == 1; }},
        {"level beyond the catalogue", "lastPlayedLevel", "2147483647",
         [](const PlayerData& p) { return p.lastPlayedLevel == 1; }},
        {"skins with repeats and junk", "ownedSkinIds", R"([1,5,5,"x",-2,3])",
         [](const PlayerData& p) {
             return p.ownedSkinIds == std::vector<std::int32_t>{1, 5, 3};
         }},
        {"skin below 1", "currentSkinId", "0", [](const PlayerData& p) { return p.currentSkinId == 1; }},
    };
    WriteLevels({{1, 3}, {2, 3}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the intact fixture each time, so exactly one field is bad in any case.
        auto file = nlohmann::ordered_json::parse(ReadText(Fixture("saves/PlayerData.json")));
        file[c.key] = nlohmann::ordered_json::parse(c.stored);
        WriteText(SaveFile("PlayerData"), file.dump());
        // The manager already exists after the first case, so the new file has to be loaded
        // explicitly.
        Manager().LoadPlayerData();
        EXPECT_TRUE(c.read(Manager().playerData));
        // The neighbouring fields must survive the bad one; the check is left out where gold
        // itself is the bad field.
        if (std::string(c.key) != "totalGold") {
            EXPECT_EQ(Manager().TotalGold(), 345) << "the gold is kept";
        }
        if (std::string(c.key) != "musicVolume") {
            EXPECT_FLOAT_EQ(Manager().GetMusicVolume(), 0.5f);
        }

        // Saving must put the corrected value on disk, so that the next start no longer meets the
        // bad one.
        Manager().SavePlayerData();
        EXPECT_TRUE(c.read(SavedPlayer())) << "written back in range: " << Saved("PlayerData");
    }
}

// 1e39 as a float is infinity, which JSON writes as null: the next start read no gold at all.
TEST_F(PlayerProgressTest, ValuesOutOfRangeAreNeverWritten) {
    UseStoredProgress();
    const float infinity = std::numeric_limits<float>::infinity();
    // Infinity can be ordered, so it is held at the upper limit of 2.5. Not a number compares
    // false with everything and has no nearest limit, so the next call keeps the stored 2.25.
    Manager().SetMusicVolume(infinity);
    Manager().SetSoundVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(Manager().GetMusicVolume(), 2.5f);
    EXPECT_FLOAT_EQ(Manager().GetSoundVolume(), 2.25f) << "not a number leaves the volume as it was";
    // Writing to the field directly goes past the setters, so SavePlayerData has to apply the
    // limits itself: minus infinity becomes 0, and gold of -1 becomes 0.
    Manager().playerData.soundVolume = -infinity;  // as a screen may set it before saving
    Manager().playerData.totalGold = -1;
    Manager().SavePlayerData();
    const PlayerData saved = SavedPlayer();
    EXPECT_FLOAT_EQ(saved.musicVolume, 2.5f);
    EXPECT_FLOAT_EQ(saved.soundVolume, 0.0f);
    EXPECT_EQ(saved.totalGold, 0);

    // The chapter index is the chapter minus 1, which for the lowest int would overflow; 0 is
    // stored instead.
    Manager().SetCurrentPlayingLevel(std::numeric_limits<std::int32_t>::min(), 1);  // no overflow
    EXPECT_EQ(SavedPlayer().lastChapterIndex, 0);
}

// Root can read a file of mode 000, so the read failure is injected.
TEST_F(PlayerProgressTest, SavesThatCannotBeReadAreNeverReplacedInThatRun) {
    UseStoredProgress();
    // Set before the manager is first used, since it reads both files when it is made.
    for (const char* name : {"PlayerData", "LevelStates"})
        engine::File::FailReadsForTests(SaveFile(name), "Input/output error");
    EXPECT_EQ(Manager().TotalGold(), 0) << "the defaults stand in";
    // Both changes and the quit would normally save, so each of them is a chance to overwrite the
    // player's files.
    Manager().AddGold(10);
    Manager().SetLevelState(1, 1, LevelState::Passed);
    runtime->Quit();

    engine::File::ClearReadFailuresForTests();
    EXPECT_EQ(Saved("PlayerData"), ReadText(Fixture("saves/PlayerData.json")));
    EXPECT_EQ(Saved("LevelStates"), ReadText(Fixture("saves/LevelStates.json")));
    const auto pending = engine::FromJsonText<PlayerData>(ReadText(persistent / "PlayerData.json.pending"));
    // 10 and not 355: the run started from the default 0, because the stored 345 could not be
    // read.
    EXPECT_EQ(pending.totalGold, 10) << "this run's progress is kept beside the player's save";
    EXPECT_TRUE(std::filesystem::exists(persistent / "LevelStates.json.pending"));
}

TEST_F(PlayerProgressTest, SavingWithoutACurrentLevelKeepsTheChapterAndTakesLevelOne) {
    WriteLevels({{1, 1}, {2, 2}});
    // Entries are 1-1, 2-1, 2-2, so this is index 2. Once the chapter 2 files are removed and the
    // levels loaded again, just index 0 is left and no level is current.
    Manager().SetCurrentPlayingLevel(2, 2);
    std::filesystem::remove(PackagedLevels() / "Level2_1.json");
    std::filesystem::remove(PackagedLevels() / "Level2_2.json");
    Manager().LoadAllLevels();
    ASSERT_EQ(Manager().CurrentLevel(), nullptr);
    // With no current level to take numbers from, the save falls back on the chapter ID, which is
    // still 2, and on level 1.
    Manager().SavePlayerData();
    const PlayerData saved = SavedPlayer();
    EXPECT_EQ(saved.lastChapterIndex, 1);
    EXPECT_EQ(saved.lastPlayedChapter, 2);
    EXPECT_EQ(saved.lastPlayedLevel, 1);
}

TEST_F(PlayerProgressTest, ASavedPositionOutsideTheCatalogueStartsAtTheFirstLevel) {
    WriteLevels({{1, 2}});
    CopyFixtureSave("saves/PlayerData.json", "PlayerData");  // last played 2-3
    WriteText(SaveFile("LevelStates"), R"({"states":[{"levelKey":"1-1","state":1,"bestStep":-1}]})");
    // The chapter ID keeps the stored 2 while the current level falls back to 1-1, so the two may
    // disagree and one cannot be worked out from the other.
    EXPECT_EQ(Manager().currentChapterID(), 2);
    EXPECT_EQ(Manager().currentLevelIndex(), 0);
    EXPECT_EQ(Manager().CurrentLevel()->GetFullLevelID(), "1-1");
}

TEST_F(PlayerProgressTest, LoadingThePlayerRecordAgainReplacesTheOneInMemory) {
    UseStoredProgress();
    Manager().playerData.totalGold = 999;  // changed without saving
    // Moves to 1-1 in memory without saving. Had it written the record, the load below would bring
    // back 999 gold and 1-1 instead of 345 and 2-3.
    Manager().SetCurrentLevelIndex(0);
    Manager().LoadPlayerData();
    EXPECT_EQ(Manager().TotalGold(), 345);
    EXPECT_EQ(Manager().CurrentLevel()->GetFullLevelID(), "2-3");
}

TEST_F(PlayerProgressTest, TheSoundServiceReadsTheLastTrackWithoutMakingTheLevelManager) {
    UseStoredProgress();
    // Used before any Manager() call, so that the null check below can show that Exists() merely
    // looks.
    LevelMusicSettings settings;
    EXPECT_FALSE(settings.Exists());
    EXPECT_EQ(LevelManager::InstanceIfExists(), nullptr) << "asking made nothing";

    Manager();
    ASSERT_TRUE(settings.Exists());
    EXPECT_EQ(settings.GetLastBGMIndex(), 2);
    // Goes through to the manager and is saved at once, like a direct SetLastBGMIndex call.
    settings.SetLastBGMIndex(1);
    EXPECT_EQ(SavedPlayer().lastBGMIndex, 1);
}

}  // namespace
}  // namespace progress_test
