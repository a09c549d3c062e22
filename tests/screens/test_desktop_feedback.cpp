// What the game tells the player on its screen: a save that failed (once per kind of fault,
// naming where), a copied group number, a skin that costs more than the player has, a link that
// does not open; and the target picture seen up close.
#include <cerrno>

#include "core/Toast.h"
#include "engine/app/Screen.h"
#include "engine/io/FileSystem.h"
#include "engine/io/SaveFaults.h"
#include "screens/PlayTest.h"
#include "screens/TargetZoom.h"
#include "services/ServicesConfig.h"

namespace {

// Drives the running game through clicks, pointer commands and injected faults, then reads back
// what the toast line shows. Write failures and the URL opener are set through static engine
// hooks, not through the fixture, so each test changes them in place and the teardown puts them
// back. A toast stays up for a while, so a test that expects silence first waits for the last line
// to go.
class DesktopFeedbackTest : public PlayTest {
  protected:
    void TearDown() override {
        // Both hooks live outside the fixture, so a fault or a fake opener left behind would reach
        // the next test in the same process.
        engine::File::ClearWriteFailuresForTests();
        engine::System::SetURLOpenerForTests(nullptr);
        PlayTest::TearDown();
    }
    // Returns the toast's text, or an empty string when no toast object is found or it is
    // inactive. "object" is read only after "ok" has proved true.
    std::string OnScreen() {
        const Json reply = Json::parse(driver->Handle(Json{{"cmd", "find"}, {"target", "ToastText"}}.dump()));
        if (!reply["ok"].get<bool>() || !reply["object"]["activeInHierarchy"].get<bool>()) return {};
        return reply["object"]["text"];
    }
    bool Has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};

TEST_F(DesktopFeedbackTest, ASaveThatFailsIsToldOncePerKindNamingWhereAndTheGameKeepsTrying) {
    StartGame();
    const auto player = data.path() / "PlayerData.json";
    const auto states = data.path() / "LevelStates.json";
    struct Case {
        // One row holds the file whose write fails, the errno it fails with, words the toast must
        // contain and the path it must name. The ENOENT row names the data folder, not the file,
        // because the folder is what is gone.
        std::filesystem::path file;
        int error;
        const char* says;
        std::filesystem::path where;
    };
    const Case cases[] = {
        {player, ENOSPC, "磁盘已满", player},
        {states, EROFS, "只读", states},
        {player, ENOENT, "存档文件夹不见了", data.path()},
    };
    for (const auto& c : cases) {
        // Drops the fault of the previous row first, so that only this row's file fails.
        engine::File::ClearWriteFailuresForTests();
        engine::File::FailWritesForTests(c.file, c.error);
        c.file == player ? Levels().AddGold(10) : Levels().SaveLevelStates();
        Step();
        const std::string told = OnScreen();
        EXPECT_TRUE(Has(told, c.says)) << told;
        EXPECT_TRUE(Has(told, c.where.string())) << "names where it tried: " << told;
        // The first toast has to be gone before the same fault is caused again, or its leftover
        // text would look like a second telling.
        Wait(Toast::LONG_SECONDS + 0.5);
        EXPECT_EQ(OnScreen(), "") << "the line goes after a while";
        // The same fault again: the game plays on without telling it twice.
        c.file == player ? Levels().AddGold(10) : Levels().SaveLevelStates();
        Step();
        EXPECT_EQ(OnScreen(), "") << c.says << " told twice";
    }
    // Each of the three rows fails twice, yet only one entry per kind of fault may remain.
    EXPECT_EQ(engine::SaveFaults::Reported().size(), 3u);

    // Every later save tries again: once the disk takes it, the progress is there.
    engine::File::ClearWriteFailuresForTests();
    Levels().AddGold(1);
    // The file is compared with the total in memory, so gold from the AddGold(10) calls whose
    // saves failed must be in it too, not just this last 1.
    const auto saved = engine::File::ReadAllText(player);
    ASSERT_TRUE(saved);
    EXPECT_EQ(Json::parse(*saved)["totalGold"], Levels().TotalGold()) << *saved;
}

TEST_F(DesktopFeedbackTest, CopyingTheGroupNumberSaysSoAndALinkThatCannotOpenSaysWhy) {
    StartGame(1, 2);
    Click("Canvas/Middle/GamePanel/SettingBtn");
    Step(5);
    Click("CopyQQ");
    EXPECT_EQ(OnScreen(), "已复制");
    EXPECT_EQ(engine::System::GetClipboardText(), ServicesConfig::Get().chatGroupNumber);

    // Stands in for the system's opener: returning false means the link did not open, and the text
    // put in `why` has to turn up in both the toast and the log.
    engine::System::SetURLOpenerForTests([](const std::string&, std::string& why) {
        why = "no browser";
        return false;
    });
    Click("policyItem");
    EXPECT_TRUE(Has(OnScreen(), "隐私政策打不开：no browser")) << OnScreen();
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "[SettingPanel] 隐私政策链接打不开: no browser"));
    // Scans the whole log, not just the warning above, since the address could slip into another
    // line.
    for (const auto& line : log.Lines())
        EXPECT_FALSE(Has(line.text, ServicesConfig::Get().privacyPolicyLink)) << "the link is not logged";

    engine::System::SetURLOpenerForTests([](const std::string&, std::string&) { return true; });
    // Lets the failure toast run out, so that an empty screen after the next click speaks for the
    // opened link alone.
    Wait(Toast::LONG_SECONDS + 0.5);
    Click("AboutGameBtn");
    EXPECT_EQ(OnScreen(), "") << "an opened link says nothing";
}

TEST_F(DesktopFeedbackTest, ASkinThatCostsMoreThanThePlayerHasSaysGoldIsShort) {
    StartGame(1, 2);
    // The test only means something while the player is short of gold, so that is checked before
    // the shop opens.
    ASSERT_LT(Levels().TotalGold(), 2000);
    Click("Canvas/Middle/GamePanel/shopBtn");
    Step(5);
    ASSERT_FALSE(Find("Item5Cost")["interactable"].get<bool>());
    // The button is not interactable, but a click on it must still be answered with the reason.
    Click("Item5Cost");
    EXPECT_EQ(OnScreen(), "金币不足");
    bool warned = false;
    // Matches only the start of the line; what follows the comma is left open.
    for (const auto& line : log.Lines())
        warned = warned || line.text.starts_with("金币不足，无法购买皮肤5，");
    EXPECT_TRUE(warned);
    EXPECT_FALSE(Levels().HasSkin(5));
}

TEST_F(DesktopFeedbackTest, TheTargetPictureEnlargesWhilePressedOrAfterATapUntilTheNextTap) {
    StartGame(1, 2);
    const Json card = Find("TargetCard")["screenRect"];
    // screenRect holds x, y, width and height, so this is the card's centre: x 100 with width 300
    // gives 250.
    const float x = card[0].get<float>() + card[2].get<float>() / 2;
    const float y = card[1].get<float>() + card[3].get<float>() / 2;
    auto scale = [&] { return Find("TargetCard")["scale"][0].get<float>(); };
    auto pointer = [&](const char* action, float px, float py) {
        Send({{"cmd", "pointer"}, {"action", action}, {"x", px}, {"y", py}});
    };

    pointer("down", x, y);
    EXPECT_GT(scale(), 2);
    // The rectangle is read again while enlarged. Its right edge is x plus width and must not pass
    // 1080.
    const Json large = Find("TargetCard")["screenRect"];
    EXPECT_GE(large[0].get<float>(), 0);
    EXPECT_GE(large[1].get<float>(), 0) << "enlarged, it stays on the screen";
    EXPECT_LE(large[0].get<float>() + large[2].get<float>(), 1080);
    // Holding for 0.6 seconds makes this a long press, so letting go shrinks the card again.
    Wait(0.6);
    pointer("up", x, y);
    EXPECT_EQ(scale(), 1) << "a long press shows it while held";

    pointer("down", x, y);
    // Released at once, the same press counts as a tap, and the card must still be large a second
    // later.
    pointer("up", x, y);
    Wait(1);
    EXPECT_GT(scale(), 2) << "a tap leaves it large";
    pointer("down", 540, 1700);
    pointer("up", 540, 1700);
    EXPECT_EQ(scale(), 1) << "until the next tap";
}

}  // namespace
