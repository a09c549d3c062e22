/*
 * These tests play the game from the title menu on, sending driver commands and checking the JSON
 * the driver answers with: button visibility, chapter unlocking, skin purchases and the music
 * volume. Each test has a temporary data folder that outlives a single run of the game, so saves
 * can be written before Start, and Quit followed by Start shows what was really kept on disk.
 * State is read through named queries such as "chapter" or "shop", while positions and visibility
 * come from the scene objects themselves.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameSceneTest.h"
#include "core/AudioDriverState.h"
#include "engine/io/Paths.h"
#include "screens/MenuDriverState.h"
#include "services/ServicesDriver.h"
#include "support/TempDir.h"

namespace {

// The game as a player meets it after the login, operated through the driver on a data folder of
// its own; a test may lay saved records into the folder before the game starts.
class MenusThroughDriver : public GameSceneTest {
  protected:
    // The data path is set before the scene starts, so the game finds the test's saves from its
    // first read. It is set on every Start because TearDown clears it.
    void Start() {
        engine::Paths::SetPersistentData(data.path());
        StartScene("game", {1080, 1920});
        RegisterMenuDriverState();
        RegisterAudioDriverState();
        RegisterServicesDriver();
        Send({{"cmd", "wait"}, {"seconds", 3}});
    }
    // Quits the game the way a player does; the next Start runs it again on the same folder.
    void Quit() {
        Send({{"cmd", "quit"}});
        // After a Quit and another Start, the test framework calls TearDown again at the end, so
        // it runs more than once in such a test.
        TearDown();
    }
    void TearDown() override {
        // The game is torn down while the data path still points at the test's folder, so anything
        // written on the way out lands there.
        GameSceneTest::TearDown();
        engine::Paths::SetPersistentData({});
    }
    // Replaces the whole record. Call it before Start or after Quit, when no running game holds
    // its own copy of the data.
    void Save(const std::string& name, const std::string& text) {
        std::ofstream(data / (name + ".json")) << text;
    }
    // Levels 1-1 to 1-passed passed, the next one open.
    void SavePassedLevels(int passed) {
        std::string states = R"({"states":[)";
        // With passed = 8 this writes nine records: 1-1 to 1-8 with state 3, then 1-9 with state
        // 1. With 0 it writes just 1-1, open.
        for (int level = 1; level <= passed + 1; ++level)
            states += (level > 1 ? "," : "") + std::string(R"({"levelKey":"1-)") + std::to_string(level) +
                      R"(","state":)" + (level <= passed ? "3" : "1") + R"(,"bestStep":-1})";
        Save("LevelStates", states + "]}");
    }

    Json State(const std::string& what) { return Send({{"cmd", "state"}, {"what", what}})["state"]; }
    Json Click(const std::string& target) { return Send({{"cmd", "click"}, {"target", target}}); }
    bool Active(const std::string& target) { return Find(target)["activeInHierarchy"].get<bool>(); }
    void Wait(double seconds) { Send({{"cmd", "wait"}, {"seconds", seconds}}); }
    // A negative travel drags to the left, towards the next chapter: -100 goes from x = 600 to x =
    // 500 at a constant height.
    void SwipeChooser(double travel) {
        Send({{"cmd", "drag"}, {"from", {600, 1300}}, {"to", {600 + travel, 1300}}, {"steps", 5}});
    }
    std::string ChapterHint() {
        return Find("Canvas/Middle/LevelSelectPanel/ChapterObject/ChapterUnlockTipTmp")["text"];
    }

    testsupport::TempDir data;
};

TEST_F(MenusThroughDriver, ANewPlayerSeesOnlyTheStartButton) {
    Start();
    EXPECT_TRUE(Active("Canvas/Middle/MainPanel/startGameBtn"));
    EXPECT_FALSE(Active("Canvas/Middle/MainPanel/levelSelectBtn"));
    EXPECT_FALSE(Active("Canvas/Middle/MainPanel/shopBtn"));
    EXPECT_FALSE(Active("Canvas/Middle/MainPanel/editorBtn"));
}

TEST_F(MenusThroughDriver, ChapterTwoOpensAfterEightPassedLevelsAndSwipesNeedAHundredPixels) {
    Save("PlayerData", R"({"GuideShown":true})");
    Start();
    // GuideShown alone brings out the buttons that stay hidden for a new player; no level has been
    // passed yet.
    ASSERT_TRUE(Active("Canvas/Middle/MainPanel/levelSelectBtn"));
    EXPECT_TRUE(Active("Canvas/Middle/MainPanel/shopBtn"));
    Click("Canvas/Middle/MainPanel/levelSelectBtn");
    EXPECT_EQ(State("chapter")["index"], 0);

    // One pixel short of the threshold: the chapter neither changes nor begins to slide.
    SwipeChooser(-99);
    EXPECT_EQ(State("chapter")["index"], 0);
    EXPECT_FALSE(State("chapter")["animating"].get<bool>());
    SwipeChooser(-100);
    EXPECT_TRUE(State("chapter")["animating"].get<bool>());
    // Lets the slide finish before the index is read.
    Wait(0.4);
    Json chapter = State("chapter");
    EXPECT_EQ(chapter["index"], 1);
    EXPECT_FALSE(chapter["unlocked"].get<bool>());
    EXPECT_EQ(ChapterHint(), "需要完成上一章节的8个关卡(0/8)");
    EXPECT_FALSE(chapter["levels"][0]["interactable"].get<bool>());

    Quit();
    SavePassedLevels(8);
    Start();
    Click("Canvas/Middle/MainPanel/levelSelectBtn");
    Click("ChapterBtn2");
    Wait(0.4);
    chapter = State("chapter");
    EXPECT_EQ(chapter["index"], 1);
    EXPECT_TRUE(chapter["unlocked"].get<bool>());
    EXPECT_FALSE(Active("Canvas/Middle/LevelSelectPanel/ChapterObject/ChapterUnlockTipTmp"));
    // The saved records name only levels of chapter one, so this open state follows from the eight
    // passes.
    EXPECT_EQ(chapter["levels"][0]["state"], 1);
    EXPECT_TRUE(chapter["levels"][0]["interactable"].get<bool>());
    EXPECT_FALSE(chapter["levels"][1]["interactable"].get<bool>());
}

TEST_F(MenusThroughDriver, BuyingSkinFiveWithAllTheGoldReskinsTheBoardAtOnce) {
    Save("PlayerData", R"({"GuideShown":true,"totalGold":2000})");
    Start();
    Click("Canvas/Middle/MainPanel/startGameBtn");
    Wait(1);
    Click("Canvas/Middle/GamePanel/shopBtn");
    Wait(0.5);
    // The buttons count from zero, so index 4 belongs to skin 5.
    EXPECT_TRUE(State("shop")["buttons"][4]["interactable"].get<bool>());
    Click("Item5Cost");
    const Json shop = State("shop");
    EXPECT_EQ(shop["gold"], 0);
    EXPECT_EQ(shop["inUse"], 5);
    EXPECT_EQ(shop["owned"], Json::array({1, 5}));
    const Json tiles =
        Send({{"cmd", "tree"},
              {"target", "Canvas/Middle/GamePanel/AnimationGroup/MaskContainer/Board/TileMapContainer"},
              {"depth", 1}})["object"]["children"];
    ASSERT_FALSE(tiles.empty());
    int shown = 0;
    for (const Json& tile : tiles) {
        // rfind with position 0 tests for a prefix; children of the container that are not tiles
        // are skipped.
        if (tile["name"].get<std::string>().rfind("Tile_", 0) != 0) continue;
        ++shown;
        EXPECT_EQ(tile["sprite"].get<std::string>().rfind("skin5_", 0), 0u) << tile;
    }
    // Without this count the test would pass even if no child had been a tile.
    EXPECT_GT(shown, 0);
}

TEST_F(MenusThroughDriver, AnAdvertSkinUnlocksHalfASecondAfterTheReward) {
    Save("PlayerData", R"({"GuideShown":true})");
    Start();
    // The advert itself is not what is measured: it loads at once and plays for a tenth of a second.
    Send({{"cmd", "ads"}, {"instant", true}});
    Click("Canvas/Middle/MainPanel/shopBtn");
    Wait(0.5);
    Click("Item2Cost");
    long since = 0;
    bool rewarded = false;
    // Stepping one frame at a time pins down the frame of the reward, from which the delay below
    // is counted. The limit of 1500 frames ends the loop if no reward comes.
    for (int frame = 0; frame < 1500 && !rewarded; ++frame) {
        Send({{"cmd", "step"}});
        const Json logs = Send({{"cmd", "logs"}, {"since", since}});
        since = logs["next"];
        for (const Json& line : logs["lines"])
            if (line["text"].get<std::string>().find("在主线程执行奖励回调") != std::string::npos)
                rewarded = true;
    }
    ASSERT_TRUE(rewarded) << "the advert never paid its reward";
    EXPECT_EQ(State("shop")["owned"], Json::array({1}));
    // The checks bracket the delay: still locked after 28 frames, owned after 31. At 60 frames a
    // second, half a second is 30 frames.
    Send({{"cmd", "step"}, {"frames", 28}});
    EXPECT_EQ(State("shop")["owned"], Json::array({1}));
    Send({{"cmd", "step"}, {"frames", 3}});
    EXPECT_EQ(State("shop")["owned"], Json::array({1, 2}));
    // Owning the skin and wearing it are checked apart: it must be in use within two more frames.
    Send({{"cmd", "step"}, {"frames", 2}});
    EXPECT_EQ(State("shop")["inUse"], 2);
}

TEST_F(MenusThroughDriver, AVolumeSetInTheSettingsSurvivesARestart) {
    Save("PlayerData", R"({"GuideShown":true})");
    Start();
    Click("Canvas/Middle/MainPanel/levelSelectBtn");
    Click("Canvas/Middle/LevelSelectPanel/settingBtn");
    Wait(0.5);
    const Json handle = Find("MusicBar")["screenRect"];
    const Json bar = Find("MusicProgressImg")["screenRect"];
    const double y = handle[1].get<double>() + handle[3].get<double>() / 2;
    const double barRight = bar[0].get<double>() + bar[2].get<double>();
    // The drag starts at the handle's centre and ends 100 pixels beyond the bar's right edge, so
    // the volume has to stop at its maximum, 2.5.
    Send({{"cmd", "drag"},
          {"from", {handle[0].get<double>() + handle[2].get<double>() / 2, y}},
          {"to", {barRight + 100, y}},
          {"steps", 4}});
    EXPECT_FLOAT_EQ(State("settings")["musicVolume"].get<float>(), 2.5f);
    const Json movedHandle = Find("MusicBar")["screenRect"];

    Quit();
    Start();
    // Read before the settings panel is opened, so the volume must have been restored at startup,
    // in the settings and in the audio state alike.
    EXPECT_FLOAT_EQ(State("settings")["musicVolume"].get<float>(), 2.5f);
    EXPECT_FLOAT_EQ(State("audio")["bkMusicValue"].get<float>(), 2.5f);
    Click("Canvas/Middle/MainPanel/levelSelectBtn");
    Click("Canvas/Middle/LevelSelectPanel/settingBtn");
    Wait(0.5);
    // The handle must be placed again from the saved volume, at exactly the spot where the drag
    // left it.
    EXPECT_EQ(Find("MusicBar")["screenRect"], movedHandle);
}

}  // namespace
