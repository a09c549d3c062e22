// Saves damaged on disk: a key name with a flipped bit, a number no field holds, a file cut short,
// keys an older version did not write. Every value that can still be read is kept, the file as it
// was is kept under a name of its own, the log says so, and the skin in use is always owned.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/JsonMgr.h"
#include "engine/data/Record.h"
#include "progress/LevelStateData.h"
#include "progress/LevelTestSupport.h"
#include "progress/PendingProgress.h"
#include "support/LogCapture.h"

namespace progress_test {
namespace {

using engine::LogLevel;
using testsupport::LogCapture;

const PlayerData& StoredPlayer() {
    static const PlayerData stored =
        engine::FromJsonText<PlayerData>(ReadText(Fixture("saves/PlayerData.json")));
    return stored;
}

class DamagedSavesTest : public LevelManagerTest {
  protected:
    void SetUp() override {
        LevelManagerTest::SetUp();
        WriteLevels({{1, 3}, {2, 3}});
        CopyFixtureSave("saves/LevelStates.json", "LevelStates");
    }
    // The kept copies of a save, oldest first.
    std::vector<std::string> KeptCopies(const std::string& name) const {
        std::vector<std::string> copies;
        for (const auto& entry : std::filesystem::directory_iterator(persistent.path()))
            if (entry.path().filename().string().starts_with(name + ".json.broken"))
                copies.push_back(ReadText(entry.path()));
        return copies;
    }
    PlayerData LoadPlayer(const std::string& text) {
        WriteText(SaveFile("PlayerData"), text);
        Manager().LoadPlayerData();
        return Manager().playerData;
    }
};

std::string StoredPlayerText() {
    return ReadText(Fixture("saves/PlayerData.json"));
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Three single bit flips in key names, each as a probe found them: gold, skins and the shake
// setting were silently lost, with no copy of the file and no warning.
TEST_F(DamagedSavesTest, AKeyNameWithOneByteChangedIsReadAsItsFieldAndTheFileIsKept) {
    for (const auto& [key, damaged] :
         {std::pair{"totalGold", "totalGol`"}, std::pair{"ownedSkinIds", "ownedSkinId{"},
          std::pair{"shakeEnabled", "shakeEnibled"}}) {
        SCOPED_TRACE(damaged);
        std::filesystem::remove_all(persistent.path());
        std::filesystem::create_directories(persistent.path());
        CopyFixtureSave("saves/LevelStates.json", "LevelStates");
        const std::string text =
            Replaced(StoredPlayerText(), std::string("\"") + key + "\"", std::string("\"") + damaged + "\"");
        LogCapture capture;
        EXPECT_EQ(LoadPlayer(text), StoredPlayer()) << "every value is kept";
        EXPECT_EQ(KeptCopies("PlayerData"), std::vector<std::string>{text}) << "the file as it was";
        EXPECT_TRUE(capture.HasContaining(LogLevel::Warning, damaged))
            << testing::PrintToString(capture.Described());
        Manager().SavePlayerData();
        EXPECT_EQ(engine::FromJsonText<PlayerData>(Saved("PlayerData")).totalGold, 345);
    }
}

TEST_F(DamagedSavesTest, TheSkinInUseIsAlwaysOneThePlayerOwns) {
    struct Case {
        const char* skins;
        std::vector<std::int32_t> owned;
        std::int32_t inUse;
    };
    for (const Case& c : {Case{"[[1]]", {1}, 1}, Case{"[]", {1}, 1}, Case{R"(["x",3])", {1, 3}, 3},
                          Case{"[5,3]", {1, 5, 3}, 3}, Case{"[1,5]", {1, 5}, 1}}) {
        SCOPED_TRACE(c.skins);
        auto file = nlohmann::ordered_json::parse(StoredPlayerText());
        file["ownedSkinIds"] = nlohmann::ordered_json::parse(c.skins);
        const PlayerData read = LoadPlayer(file.dump());
        EXPECT_EQ(read.ownedSkinIds, c.owned) << "the first skin is always owned";
        EXPECT_EQ(read.currentSkinId, c.inUse) << "skin 3 is in use in the file";
        EXPECT_EQ(read.totalGold, 345);
    }
}

// 1e400 is a number no double holds: the whole record went back to its defaults.
TEST_F(DamagedSavesTest, ANumberOutOfRangeKeepsItsFieldsDefaultAndEveryOtherValue) {
    for (const char* key : {"lastBGMIndex", "totalGold", "musicVolume"}) {
        SCOPED_TRACE(key);
        auto file = nlohmann::ordered_json::parse(StoredPlayerText());
        const std::string text = Replaced(file.dump(), "\"" + std::string(key) + "\":" + file[key].dump(),
                                          "\"" + std::string(key) + "\":1e400");
        LogCapture capture;
        const PlayerData read = LoadPlayer(text);
        PlayerData expected = StoredPlayer();
        nlohmann::ordered_json defaults;
        to_json(defaults, PlayerData{});
        nlohmann::ordered_json merged;
        to_json(merged, expected);
        merged[key] = defaults[key];
        EXPECT_EQ(read, engine::FromJsonText<PlayerData>(merged.dump()));
        EXPECT_TRUE(capture.HasContaining(LogLevel::Warning, "1e400"))
            << testing::PrintToString(capture.Described());
        EXPECT_FALSE(KeptCopies("PlayerData").empty());
        std::filesystem::remove_all(persistent.path());
        std::filesystem::create_directories(persistent.path());
    }
}

// A save cut short at any byte keeps every value written wholly before the cut; a value the cut
// went through keeps its default (a number cut from 345 to 34 is not taken).
TEST_F(DamagedSavesTest, AFileCutShortKeepsEveryValueBeforeTheCut) {
    const std::string text = StoredPlayerText();
    nlohmann::ordered_json stored;
    to_json(stored, StoredPlayer());
    nlohmann::ordered_json defaults;
    to_json(defaults, PlayerData{});
    for (std::size_t cut = 1; cut < text.size(); ++cut) {
        SCOPED_TRACE(text.substr(0, cut));
        const std::string part = text.substr(0, cut);
        const PlayerData read = JsonMgr::Instance().DeserializeJsonString<PlayerData>(
            part, JsonType::EngineSerializer, "PlayerData");
        nlohmann::ordered_json got;
        to_json(got, read);
        for (const auto& [key, value] : stored.items()) {
            const std::string written = "\"" + key + "\":" + value.dump();
            const std::size_t at = text.find(written);
            ASSERT_NE(at, std::string::npos) << written;
            const bool whole = cut > at + written.size();  // the comma or brace after it is there too
            if (whole) {
                EXPECT_EQ(got[key], value) << key;
            } else if (key == "ownedSkinIds") {
                const auto& skins = got[key];
                EXPECT_TRUE(skins == defaults[key] || std::equal(skins.begin(), skins.end(), value.begin()))
                    << "a list cut short keeps the items before the cut: " << skins;
            } else {
                EXPECT_TRUE(got[key] == defaults[key] || got[key] == value) << key << ": " << got[key];
            }
        }
    }
    // Through the level manager: the copy is kept and the gold survives a cut in the volumes.
    const std::string part = text.substr(0, text.find("\"soundVolume\"") + 5);
    EXPECT_EQ(LoadPlayer(part).totalGold, 345);
    EXPECT_EQ(KeptCopies("PlayerData"), std::vector<std::string>{part});
}

// A file of an older version lacks the keys added since, one of a newer version has keys this
// one does not know: the values are kept, and so is the file, with a warning.
TEST_F(DamagedSavesTest, MissingAndUnknownKeysKeepEveryValueAndTheFile) {
    auto older = nlohmann::ordered_json::parse(StoredPlayerText());
    older.erase("lastBGMIndex");
    older.erase("shakeEnabled");
    LogCapture capture;
    PlayerData read = LoadPlayer(older.dump());
    PlayerData expected = StoredPlayer();
    expected.lastBGMIndex = 0;
    expected.shakeEnabled = true;
    EXPECT_EQ(read, expected);
    EXPECT_TRUE(capture.HasContaining(LogLevel::Warning, "lastBGMIndex"))
        << testing::PrintToString(capture.Described());
    EXPECT_EQ(KeptCopies("PlayerData").size(), 1u);

    auto newer = nlohmann::ordered_json::parse(StoredPlayerText());
    newer["hats"] = nlohmann::ordered_json::array({1, 2});
    LogCapture second;
    EXPECT_EQ(LoadPlayer(newer.dump()), StoredPlayer());
    EXPECT_TRUE(second.HasContaining(LogLevel::Warning, "hats"))
        << testing::PrintToString(second.Described());
    EXPECT_EQ(KeptCopies("PlayerData").size(), 2u) << "a second fault keeps a second copy";
}

TEST_F(DamagedSavesTest, TwoFaultsInARowKeepTwoCopiesAndTheOldestArePrunedPastAFew) {
    const std::string first = Replaced(StoredPlayerText(), "\"totalGold\":345", "\"totalGold\":\"x\"");
    const std::string second = Replaced(StoredPlayerText(), "\"lastBGMIndex\":2", "\"lastBGMIndex\":true");
    LoadPlayer(first);
    Manager().SavePlayerData();
    LoadPlayer(second);
    auto copies = KeptCopies("PlayerData");
    std::sort(copies.begin(), copies.end());
    std::vector<std::string> both{first, second};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(copies, both);

    for (int i = 0; i < 10; ++i)
        LoadPlayer(Replaced(StoredPlayerText(), "\"lastBGMIndex\":2",
                            "\"lastBGMIndex\":" + std::to_string(i) + "e400"));
    EXPECT_EQ(KeptCopies("PlayerData").size(), engine::File::kKeptCopies);
    const auto latest = KeptCopies("PlayerData");
    EXPECT_NE(std::find(latest.begin(), latest.end(),
                        Replaced(StoredPlayerText(), "\"lastBGMIndex\":2", "\"lastBGMIndex\":9e400")),
              latest.end())
        << "the newest copy is kept";
}

TEST_F(DamagedSavesTest, ADamagedLevelStateKeepsTheOtherLevels) {
    const std::string stored = ReadText(Fixture("saves/LevelStates.json"));
    const std::string text = Replaced(stored, "\"bestStep\"", "\"bestStap\"");
    WriteText(SaveFile("LevelStates"), text);
    CopyFixtureSave("saves/PlayerData.json", "PlayerData");
    LogCapture capture;
    Manager().LoadLevelStates();
    const auto expected = engine::FromJsonText<LevelStateData>(stored);
    ASSERT_TRUE(expected.states);
    for (const LevelStateEntry& entry : *expected.states) {
        SCOPED_TRACE(entry.levelKey);
        EXPECT_EQ(static_cast<int>(Manager().LevelStateTable().at(entry.levelKey)), entry.state);
        EXPECT_EQ(Manager().GetBestStep(std::stoi(entry.levelKey), std::stoi(entry.levelKey.substr(2))),
                  entry.bestStep > 0 ? entry.bestStep : -1);
    }
    EXPECT_EQ(KeptCopies("LevelStates"), std::vector<std::string>{text});
}

}  // namespace
}  // namespace progress_test

namespace progress_test {
namespace {

// A run that could not read the saves saved its progress beside them; the next start that reads
// them again puts that progress into them and removes the copies (they were never read again, so
// the gold of the level passed meanwhile was lost).
TEST_F(DamagedSavesTest, ProgressSavedBesideAnUnreadableSaveIsMergedInOnceItReadsAgain) {
    CopyFixtureSave("saves/PlayerData.json", "PlayerData");
    for (const char* name : {"PlayerData", "LevelStates"})
        engine::File::FailReadsForTests(SaveFile(name), "Input/output error");
    Manager().AddGold(40);
    Manager().AddOwnedSkin(7);
    Manager().SetCurrentSkinId(7);
    Manager().SetMusicVolume(2.0f);
    Manager().SetLevelState(1, 3, LevelState::Passed);   // Unlocked in the save
    Manager().SetLevelState(1, 1, LevelState::Skipped);  // Passed in the save: stays passed
    Manager().UpdateBestStep(1, 1, 4);                   // better than the save's 6
    runtime->Quit();
    runtime.Reset();
    ASSERT_TRUE(std::filesystem::exists(persistent / "PlayerData.json.pending"));
    ASSERT_TRUE(std::filesystem::exists(persistent / "LevelStates.json.pending"));

    engine::File::ClearReadFailuresForTests();
    testing_support::TestRuntime next;
    LogCapture capture;
    EXPECT_EQ(Manager().TotalGold(), 345 + 40);
    EXPECT_EQ(Manager().GetOwnedSkinIds(), (std::vector<std::int32_t>{1, 5, 3, 7}));
    EXPECT_EQ(Manager().GetCurrentSkinId(), 7);
    EXPECT_FLOAT_EQ(Manager().GetMusicVolume(), 2.0f) << "changed meanwhile";
    EXPECT_FLOAT_EQ(Manager().GetSoundVolume(), 2.25f) << "left at a new player's: the save's is kept";
    EXPECT_FALSE(Manager().GetShakeEnabled());
    EXPECT_EQ(Manager().GetLevelState(1, 1), LevelState::Passed);
    EXPECT_EQ(Manager().GetBestStep(1, 1), 4);
    EXPECT_EQ(Manager().GetLevelState(1, 2), LevelState::Skipped);
    EXPECT_EQ(Manager().GetLevelState(1, 3), LevelState::Passed);
    EXPECT_FALSE(std::filesystem::exists(persistent / "PlayerData.json.pending"));
    EXPECT_FALSE(std::filesystem::exists(persistent / "LevelStates.json.pending"));
    EXPECT_EQ(engine::FromJsonText<PlayerData>(Saved("PlayerData")).totalGold, 385) << "saved at once";
    EXPECT_TRUE(capture.HasContaining(LogLevel::Warning, "PlayerData"))
        << testing::PrintToString(capture.Described());
}

}  // namespace
}  // namespace progress_test

namespace progress_test {
namespace {

// A start killed in the middle of that merge leaves the merged record beside the save: the next
// start finishes the merge with it, and never merges the pending copy in twice.
TEST_F(DamagedSavesTest, AMergeKilledHalfWayIsFinishedOnceAtTheNextStart) {
    CopyFixtureSave("saves/PlayerData.json", "PlayerData");
    PlayerData pending;
    pending.totalGold = 40;
    WriteText(persistent / "PlayerData.json.pending", engine::ToJsonText(pending));
    const PlayerData merged = MergePendingPlayer(StoredPlayer(), pending);
    WriteText(persistent / "PlayerData.json.merged", engine::ToJsonText(merged));

    EXPECT_EQ(Manager().TotalGold(), 385) << "not 425";
    EXPECT_EQ(engine::FromJsonText<PlayerData>(Saved("PlayerData")).totalGold, 385);
    EXPECT_FALSE(std::filesystem::exists(persistent / "PlayerData.json.pending"));
    EXPECT_FALSE(std::filesystem::exists(persistent / "PlayerData.json.merged"));
}

}  // namespace
}  // namespace progress_test
