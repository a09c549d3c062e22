// The login scene with the local platform: signing in, the remembered account, the platform's
// failure codes and the compliance tips.
#include <gtest/gtest.h>

#include <sstream>

#include "LoginSceneFixture.h"
#include "engine/driver/Driver.h"
#include "services/GameSDKManager.h"
#include "services/LoginScene.h"
#include "services/login/LoginPlatformSettings.h"

using engine::LogLevel;

namespace {
// Full path of the sign-in card, used as the prefix for lookups of its children, such as kCard +
// "/HintText".
const std::string kCard = "Canvas/System/OrbelLoginCard/Card";
}

TEST_F(LoginSceneFixture, AGuestSignsInAndEntersTheGameScene) {
    Start();
    // The two waits bracket the delay before the card appears: at 0.4 s it must still be hidden,
    // at 0.4 + 0.2 = 0.6 s it must be up. The other sign-in tests wait at least 0.6 s before
    // clicking for the same reason.
    Wait(0.4);
    EXPECT_FALSE(Shown("OrbelLoginCard"));
    EXPECT_FALSE(Shown("LoginUIContainer"));
    Wait(0.2);
    ASSERT_TRUE(Shown("OrbelLoginCard"));
    EXPECT_TRUE(Shown("guestBtn"));
    EXPECT_TRUE(Shown("accountBtn"));
    EXPECT_FALSE(Shown("continueBtn"));  // nobody signed in on this device yet
    EXPECT_EQ(State()["scene"], "login");

    const Json click = Click("guestBtn");
    // The reply gives the full path of what was hit, which shows that the button itself took the
    // click and nothing lying over it.
    EXPECT_EQ(click["hit"], "Canvas/System/OrbelLoginCard/Card/guestBtn");
    Send({{"cmd", "step"}, {"frames", 2}});
    const Json state = State();
    EXPECT_EQ(state["scene"], "game");
    EXPECT_TRUE(state["signedIn"].get<bool>());
    EXPECT_TRUE(state["user"]["guest"].get<bool>());
    const std::string name = state["user"]["name"];
    // rfind with position 0 can match only at the start, so this is a prefix test; the rest of the
    // guest name is left open.
    EXPECT_EQ(name.rfind("游客", 0), 0u) << name;
    EXPECT_FALSE(Shown("OrbelLoginCard"));
    EXPECT_TRUE(log.Has(LogLevel::Info, "开始初始化OrbelSDK..."));
    EXPECT_TRUE(log.Has(LogLevel::Info, "加载下一个场景：1"));
    const LoginUser user{state["user"]["id"], name, true};
    EXPECT_TRUE(log.Has(LogLevel::Info, "OrbelSDK登录成功: " + user.ToString()));

    // The next start offers the same account again.
    Stop();
    // Stop() saved the preferences. Since the account is still offered after this reset, it has to
    // come from the persistent folder, which stays the same for both starts.
    engine::Prefs::ResetForTests();
    Start();
    Wait(0.6);
    ASSERT_TRUE(Shown("continueBtn"));
    EXPECT_EQ(TextOf(kCard + "/continueBtn/Text"), "继续以 " + name + " 登录");
    Click("continueBtn");
    Send({{"cmd", "step"}, {"frames", 2}});
    // The id is compared as well as the name, so a newly made guest would not pass for the
    // remembered one.
    EXPECT_EQ(State()["user"]["id"], user.id);
    EXPECT_EQ(State()["scene"], "game");
}

TEST_F(LoginSceneFixture, AnAccountNameSignsInAndIsCheckedFirst) {
    Start();
    Wait(0.6);
    // With nothing typed, the click must only bring up the hint and leave the scene as it is.
    Click("accountBtn");
    EXPECT_TRUE(Shown(kCard + "/HintText"));
    EXPECT_EQ(State()["scene"], "login");

    // The text command names no target, so the input is clicked first to receive what is typed.
    Click("accountInput");
    Send({{"cmd", "text"}, {"text", "  小卖部老板 "}});
    Click("accountBtn");
    Send({{"cmd", "step"}, {"frames", 2}});
    const Json state = State();
    EXPECT_EQ(state["scene"], "game");
    EXPECT_EQ(state["user"]["name"], "小卖部老板");
    EXPECT_FALSE(state["user"]["guest"].get<bool>());
}

TEST(AccountNameTest, TrimsAndRefusesWhatCannotBeAName) {
    struct Case {
        const char* typed;
        const char* name;  // null: refused
    };
    // Outer spaces go, including the ideographic space U+3000. The two long names have 16 and 17
    // characters: 16 pass although they take 48 bytes in UTF-8, so the limit counts characters,
    // not bytes. An inner line break is refused, and so is the byte 0xFF, which cannot occur in
    // UTF-8.
    for (const Case& c :
         {Case{"小明", "小明"}, Case{"  小明\u3000", "小明"}, Case{"", nullptr}, Case{"   ", nullptr},
          Case{"一二三四五六七八九十一二三四五六", "一二三四五六七八九十一二三四五六"},
          Case{"一二三四五六七八九十一二三四五六七", nullptr}, Case{"a\nb", nullptr},
          Case{"ab\xff", nullptr}}) {
        SCOPED_TRACE(c.typed);
        const auto name = LocalLoginPlatform::AccountNameFrom(c.typed);
        if (c.name)
            EXPECT_EQ(name, std::optional<std::string>(c.name));
        else
            EXPECT_EQ(name, std::nullopt);
    }
}

// A code that does not fit the platform's 32-bit codes is refused, not stored cut short
// (2^64-1 was stored as -1).
TEST(LoginPlatformSettingsTest, CodesOutsideThirtyTwoBitsAreRefused) {
    LoginPlatformSettings settings;
    // Apply returns an empty string on success and the problem otherwise. The lowest 32-bit value
    // must still be accepted.
    ASSERT_EQ(settings.Apply(nlohmann::ordered_json::parse(R"({"code":-2147483648})")), "");
    EXPECT_EQ(settings.code, INT32_MIN);
    // 2147483648 and -2147483649 lie one past either end of the range. The first value, 2^64-1,
    // does not even fit a signed 64-bit integer, and 1.5 is in range but not whole.
    for (const char* bad : {R"({"code":18446744073709551615})", R"({"code":9223372036854775807})",
                            R"({"code":2147483648})", R"({"code":-2147483649})", R"({"code":1.5})"}) {
        SCOPED_TRACE(bad);
        const std::string problem = settings.Apply(nlohmann::ordered_json::parse(bad));
        EXPECT_NE(problem.find("'code' must be a whole number from -2147483648 to 2147483647"),
                  std::string::npos)
            << problem;
        EXPECT_EQ(settings.code, INT32_MIN) << "left as it was";
    }
}

TEST_F(LoginSceneFixture, PlatformFailuresStayOnTheLoginSceneOrQuit) {
    struct Case {
        Json settings;
        int code;
        std::string message;
        bool quits;
    };
    // Codes 2003 and 2005 end the game, while 2004 and a success without a user keep it on the
    // login scene. The noUser case sends neither code nor message, so the expected -1 and its text
    // do not come from the settings.
    const std::vector<Case> cases = {
        {{{"outcome", "fail"}, {"code", 2004}, {"message", "网络超时"}}, 2004, "网络超时", false},
        {{{"outcome", "noUser"}}, -1, "SDK返回成功但用户信息为空。", false},
        {{{"outcome", "fail"}, {"code", 2003}, {"message", "账号被封禁"}}, 2003, "账号被封禁", true},
        {{{"outcome", "fail"}, {"code", 2005}, {"message", "用户取消登录"}}, 2005, "用户取消登录", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The fixture's log spans the whole test; a capture for each case keeps an earlier case's
        // lines from satisfying the checks below.
        testsupport::LogCapture caseLog;
        Start(c.settings);
        // One JSON command per line, the form in which RunDriver reads its input.
        std::istringstream in(R"({"cmd":"wait","seconds":0.6})"
                              "\n"
                              R"({"cmd":"click","target":"guestBtn"})"
                              "\n"
                              R"({"cmd":"step","frames":3})"
                              "\n");
        std::ostringstream out;
        // Without a quit command: the game ends the run itself, or the end of input does.
        const int status = engine::RunDriver(*app, in, out);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out.str().find(R"("quit":true)") != std::string::npos, c.quits) << out.str();
        EXPECT_TRUE(caseLog.Has(LogLevel::Error,
                                fmt::format("OrbelSDK登录失败: code={0}, message={1}", c.code, c.message)));
        // Holds for the quitting cases too: the app object lives until Stop(), so the active scene
        // can still be asked for.
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "login");
        EXPECT_FALSE(caseLog.Has(LogLevel::Info, "加载下一个场景：1"));
        Stop();
    }
}

TEST_F(LoginSceneFixture, AMinorOutsidePlayTimeGetsTheAgeTipAndCanSwitchAccount) {
    // The sign-in itself succeeds here; it is the compliance check after it that keeps the player
    // out of the game scene.
    SignInAsGuest({{"compliance", "minor"}});
    Json state = State();
    EXPECT_EQ(state["scene"], "login");
    EXPECT_TRUE(state["tips"]["AgeRangeRestrictTip"].get<bool>());
    EXPECT_FALSE(state["tips"]["NetworkOrClientError"].get<bool>());
    EXPECT_TRUE(log.Has(LogLevel::Info, "收到合规认证回调：1"));
    EXPECT_FALSE(Shown("OrbelLoginCard"));

    Click("AgeRestrictSwitchAccountButton");
    state = State();
    EXPECT_FALSE(state["tips"]["AgeRangeRestrictTip"].get<bool>());
    EXPECT_FALSE(state["tips"]["UserTip"].get<bool>());
    EXPECT_TRUE(Shown("LoginButton"));
    EXPECT_TRUE(log.Has(LogLevel::Info, "因年龄限制切换账号"));
    EXPECT_TRUE(log.Has(LogLevel::Info, "切换账号"));

    // The login button brings the platform's sign-in back; another account may play.
    Send({{"cmd", "login"}, {"compliance", "pass"}});
    Click("LoginButton");
    EXPECT_TRUE(log.Has(LogLevel::Info, "点击登录按钮"));
    // No wait is needed this time: the card must be up as soon as the click returns, unlike at the
    // start of the scene.
    ASSERT_TRUE(Shown("OrbelLoginCard"));
    Click("guestBtn");
    Send({{"cmd", "step"}, {"frames", 2}});
    EXPECT_EQ(State()["scene"], "game");
}

TEST_F(LoginSceneFixture, ANetworkErrorOfTheCheckCanBeRetried) {
    SignInAsGuest({{"compliance", "networkError"}});
    EXPECT_TRUE(State()["tips"]["NetworkOrClientError"].get<bool>());
    EXPECT_TRUE(log.Has(LogLevel::Info, "收到合规认证回调：2"));

    // The compliance setting stays in force until another login command changes it, so this retry
    // meets the same error.
    Click("RetryButton");  // the network is still down
    EXPECT_TRUE(State()["tips"]["NetworkOrClientError"].get<bool>());
    EXPECT_TRUE(log.Has(LogLevel::Info, "重试防沉迷检查"));
    EXPECT_TRUE(log.Has(LogLevel::Info, "开始合规认证检查"));

    Send({{"cmd", "login"}, {"compliance", "pass"}});
    // The retry repeats only the check: the game scene follows without a second click on guestBtn.
    Click("RetryButton");
    Send({{"cmd", "step"}, {"frames", 2}});
    EXPECT_EQ(State()["scene"], "game");
}

TEST_F(LoginSceneFixture, AMinorAccountPlaysOnlyInTheMinorsHour) {
    struct Case {
        int weekday;  // 0 Sunday
        int hour;
        bool mayPlay;
    };
    // Hour 20 counts on Friday, Saturday and Sunday. Hours 19 and 21 on such days fall outside,
    // and so does hour 20 on a Wednesday.
    for (const Case& c : {Case{5, 20, true}, Case{6, 20, true}, Case{0, 20, true}, Case{5, 21, false},
                          Case{6, 19, false}, Case{3, 20, false}, Case{1, 12, false}}) {
        std::tm time{};
        time.tm_wday = c.weekday;
        time.tm_hour = c.hour;
        EXPECT_EQ(IsMinorPlayTime(time), c.mayPlay) << c.weekday << " " << c.hour;
    }
}

TEST_F(LoginSceneFixture, ComplianceEventsOfOtherTypesShowNothing) {
    Start();
    Wait(0.1);
    LoginScene* scene = LoginScene::Current();
    ASSERT_NE(scene, nullptr);
    // Made after the start, so that the exact comparison below sees only what the call itself
    // logs.
    testsupport::LogCapture caseLog;
    // Types 1 and 2 bring up the tips in the tests above; type 3 must be logged and nothing more.
    scene->HandleAntiAddictionError(3);
    EXPECT_EQ(caseLog.Described(), std::vector<std::string>{"Info: 收到合规认证回调：3"});
    const Json tips = State()["tips"];
    EXPECT_FALSE(tips["AgeRangeRestrictTip"].get<bool>());
    EXPECT_FALSE(tips["NetworkOrClientError"].get<bool>());
}

TEST_F(LoginSceneFixture, TheSceneListensForComplianceEventsWhileItIsLoaded) {
    Start();
    Wait(0.1);
    EXPECT_EQ(GameSDKManager::Instance()->restrictActionList.size(), 1u);
    EXPECT_TRUE(log.Has(LogLevel::Info, "注册合规认证异常回调监听"));
    Wait(0.6);
    Click("guestBtn");
    Send({{"cmd", "step"}, {"frames", 2}});
    // The manager's list outlasts the scene, so the scene has to take its entry out when it is
    // unloaded.
    EXPECT_EQ(GameSDKManager::Instance()->restrictActionList.size(), 0u);
    EXPECT_TRUE(log.Has(LogLevel::Info, "移除合规认证异常回调监听"));
}

namespace {
struct Listening {
    int heard = 0;
    void OnEvent(int) { ++heard; }
};
}  // namespace

TEST_F(LoginSceneFixture, GameSDKManagerKeepsOneEntryPerRegistration) {
    Start();
    GameSDKManager* manager = GameSDKManager::Instance();
    Listening a;
    Listening b;
    // The scene may hold an entry of its own, so sizes are compared with this starting count.
    const size_t before = manager->restrictActionList.size();
    manager->RegisterListener(&a, &Listening::OnEvent);
    manager->RegisterListener(&a, &Listening::OnEvent);
    manager->RegisterListener(&b, &Listening::OnEvent);
    // Removes one of the two equal entries of a: three added and one removed leave before + 2.
    manager->UnRegisterListener(&a, &Listening::OnEvent);
    EXPECT_EQ(manager->restrictActionList.size(), before + 2);
    manager->UnRegisterListener(&b, &Listening::OnEvent);
    manager->UnRegisterListener(&b, &Listening::OnEvent);  // not there any more: no change
    EXPECT_EQ(manager->restrictActionList.size(), before + 1);
    // Takes out the last entry made here, so that none for the local objects stays in the
    // manager's list.
    manager->UnRegisterListener(&a, &Listening::OnEvent);

    testsupport::LogCapture caseLog;
    // A second call is not skipped: both log their start and their end.
    manager->InitSDK();
    manager->InitSDK();
    const std::vector<std::string> expected = {"Info: 开始初始化SDK", "Info: SDK初始化完成",
                                               "Info: 开始初始化SDK", "Info: SDK初始化完成"};
    EXPECT_EQ(caseLog.Described(), expected);
}
