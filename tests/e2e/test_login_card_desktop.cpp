// The sign-in card on a desktop: Return in the account field signs in, and in none of the card's
// states does the card cover a control of the login scene (退出游戏) or one of its own.
#include "e2e/GameSceneTest.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "services/ServicesDriver.h"
#include "support/TempDir.h"

namespace {

class LoginCardDesktopTest : public GameSceneTest {
  protected:
    void SetUp() override {
        engine::Paths::SetPersistentData(data.path());
        engine::Prefs::ResetForTests();
    }
    void TearDown() override {
        GameSceneTest::TearDown();
        engine::Prefs::ResetForTests();
        engine::Paths::SetPersistentData({});
    }
    void OpenLogin() {
        StartScene("login", {1080, 1920});
        RegisterServicesDriver();
        Send({{"cmd", "wait"}, {"seconds", 0.6}});
        Send({{"cmd", "step"}, {"frames", 2}});
    }
    // The game closes; what it kept in the preference store is read again by the next one.
    void Close() {
        driver->Handle(R"({"cmd":"quit"})");
        engine::Prefs::Save();
        engine::Prefs::ResetForTests();
        driver.reset();
        app.reset();
        engine::SceneManager::ClearRegistry();
    }
    // Every control shown is what the pointer reaches at its centre (the driver's click tells
    // what it landed on); 退出游戏 last, since it closes the game.
    void ExpectNothingCovered(const std::string& state) {
        for (const char* name : {"continueBtn", "guestBtn", "accountInput", "accountBtn", "ExitButton"}) {
            const Json object = Find(name);
            if (!object["activeInHierarchy"].get<bool>()) continue;
            if (std::string(name) != "ExitButton") {
                // Hover only: a click on a sign-in button would sign in.
                const Json rect = object["screenRect"];
                const float x = rect[0].get<float>() + rect[2].get<float>() / 2;
                const float y = rect[1].get<float>() + rect[3].get<float>() / 2;
                const auto hits = engine::EventSystem::current()->RaycastAll({x, 1920 - y});
                ASSERT_FALSE(hits.empty());
                engine::SceneObject* hit = hits.front().gameObject;
                EXPECT_TRUE(hit->name == name || hit->parent()->name == name)
                    << name << " is covered by " << hit->Path() << " " << state;
                continue;
            }
            const Json reply = Send({{"cmd", "click"}, {"target", name}});
            EXPECT_EQ(reply["hit"], reply["target"]) << name << " is covered " << state;
        }
    }
    testsupport::TempDir data;
};

TEST_F(LoginCardDesktopTest, ReturnInTheAccountFieldSignsIn) {
    OpenLogin();
    Send({{"cmd", "click"}, {"target", "accountInput"}});
    Send({{"cmd", "text"}, {"text", "小明"}});
    Send({{"cmd", "key"}, {"key", "Return"}});
    Send({{"cmd", "wait"}, {"seconds", 2}});
    const Json login = Send({{"cmd", "state"}, {"what", "login"}})["state"];
    EXPECT_EQ(login["scene"], "game");
    EXPECT_EQ(login["user"]["name"], "小明");
}

TEST_F(LoginCardDesktopTest, TheCardCoversNoControlWithOrWithoutARememberedAccount) {
    // First run: no account to continue with.
    OpenLogin();
    ASSERT_FALSE(Find("continueBtn")["activeInHierarchy"].get<bool>());
    ExpectNothingCovered("on the first run");
    Close();

    // An account signed in before: the card shows the continue button too.
    OpenLogin();
    Send({{"cmd", "click"}, {"target", "accountInput"}});
    Send({{"cmd", "text"}, {"text", "小明"}});
    Send({{"cmd", "click"}, {"target", "accountBtn"}});
    Send({{"cmd", "wait"}, {"seconds", 2}});
    Close();
    OpenLogin();
    ASSERT_TRUE(Find("continueBtn")["activeInHierarchy"].get<bool>());
    // The hint under the account field shows too (an empty account), the tallest card there is.
    Send({{"cmd", "click"}, {"target", "accountBtn"}});
    ExpectNothingCovered("with a remembered account and the hint");
}

}  // namespace

namespace {

// The whole game scene, the editor's screen parked beside the title menu with its text fields:
// those type nothing the player sees, so Return still presses the title's default button.
TEST_F(LoginCardDesktopTest, ReturnOnTheTitleMenuStartsTheGame) {
    StartScene("game", {1080, 1920});
    Send({{"cmd", "wait"}, {"seconds", 2}});
    ASSERT_EQ(Find("Canvas/Middle/MainPanel")["screenRect"][0], 0.0) << "the title menu shows";
    Send({{"cmd", "key"}, {"key", "Return"}});
    Send({{"cmd", "step"}, {"frames", 3}});
    EXPECT_EQ(Find("Canvas/Middle/GamePanel")["screenRect"][0], 0.0) << "the level shows";
}

}  // namespace
