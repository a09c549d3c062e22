/*
 * Sends JSON command lines to a driver that steers a headless app, then checks the one-line
 * replies and what the game itself noticed. Commands go in by three routes: Handle runs a command
 * with all its frames before it returns, Start leaves the frames to the caller's loop, and
 * RunDriver reads lines from a stream until it ends or a quit arrives. A spy component in the
 * scene records input, pause and quit as game code sees them. Every test gets a new app with a
 * frame count of 0, so the frame numbers in replies can be checked exactly.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "engine/app/App.h"
#include "engine/driver/Driver.h"
#include "engine/driver/DriverState.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/Button.h"
#include "support/TempDir.h"

using namespace engine;
using Json = nlohmann::ordered_json;

namespace {

// The pixel values expected below are worked out from this size, such as 640 - 20 = 620 for a y
// given from the top.
constexpr float kWidth = 360;
constexpr float kHeight = 640;

// Writes down what the game sees of the input each frame.
class InputSpy : public Component {
  public:
    // Entries from one frame follow the order of the checks in Update, and pointer moves leave no
    // entry.
    std::vector<std::string> seen;
    bool quitNotified = false;
    std::vector<bool> pauses;
    void Update() override {
        if (Input::GetMouseButtonDown(0)) seen.push_back("down " + Describe(Input::mousePosition()));
        if (Input::GetMouseButtonUp(0)) seen.push_back("up " + Describe(Input::mousePosition()));
        if (Input::GetMouseButtonDown(1)) seen.push_back("right down");
        // Written in every frame that has a touch, not only the first, so a touch that lasts three
        // frames gives three entries.
        if (Input::touchCount() > 0) seen.push_back("touch " + Describe(Input::GetTouch(0).position));
        if (Input::GetKeyDown(KeyCode::KeypadEnter)) seen.push_back("enter");
        if (!Input::inputString().empty()) seen.push_back("text " + Input::inputString());
    }
    void OnApplicationQuit() override { quitNotified = true; }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    // The casts cut off the fraction, so 599.5 is written as 599.
    static std::string Describe(Vector2 p) {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
};

// Has to sit on the object being dragged, as it counts the drag calls the event system makes
// there.
class DragSpy : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  public:
    int begins = 0, drags = 0, ends = 0;
    void OnBeginDrag(PointerEventData&) override { ++begins; }
    void OnDrag(PointerEventData&) override { ++drags; }
    void OnEndDrag(PointerEventData&) override { ++ends; }
};

class DriverTest : public ::testing::Test {
  protected:
    // The app must be initialised before the driver and the scene objects are made. A failed
    // ASSERT here makes googletest skip the test body, so no test runs on a half-built app.
    void SetUp() override {
        AppOptions options;
        options.headless = true;
        options.headlessScreen = {kWidth, kHeight};
        app = std::make_unique<App>(options);
        std::string error;
        ASSERT_TRUE(app->Init(error)) << error;
        driver = std::make_unique<Driver>(*app);
        // The first root object in the scene; the tree test relies on finding it at index 0.
        spy = SceneObject::Create("Spy")->AddComponent<InputSpy>();
    }
    // Providers are registered globally and would otherwise show up in the next test's list of
    // known states. The driver was built on a reference to the app, so it goes first.
    void TearDown() override {
        DriverState::Clear();
        driver.reset();
        app.reset();
    }

    // When Handle returns, the command's frames have already run, so tests can look at the game
    // right after a call. A reply that is not JSON makes parse throw, which fails the test.
    Json Send(const std::string& line) {
        const std::string reply = driver->Handle(line);
        EXPECT_EQ(reply.find('\n'), std::string::npos) << "one line per reply";
        return Json::parse(reply);
    }
    // Without this overload a string literal would convert equally well to std::string and to
    // Json, and the call would be ambiguous.
    Json Send(const char* line) { return Send(std::string(line)); }
    // For commands with values known only at run time, such as paths and log marks; dump does the
    // quoting and escaping.
    Json Send(const Json& command) { return Send(command.dump()); }

    // A canvas with an event system and a 200×100 button in the middle of the reference area.
    Button* MakeButton(int& clicks) {
        SceneObject* root = SceneObject::Create("Canvas");
        root->AddComponent<Canvas>();
        SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
        SceneObject* top = SceneObject::Create("Top", root);
        // Top fills the canvas, so the button, centred in it, ends up in the middle of the screen.
        top->rect().StretchToParent();
        SceneObject* buttonObject = SceneObject::Create("okBtn", top);
        buttonObject->rect().sizeDelta = {200, 100};
        buttonObject->AddComponent<Image>();
        auto* button = buttonObject->AddComponent<Button>();
        // Keeps a reference to the caller's counter, so that variable has to live as long as the
        // button can still be clicked.
        button->onClick.AddListener([&clicks] { ++clicks; });
        return button;
    }

    std::unique_ptr<App> app;
    std::unique_ptr<Driver> driver;
    InputSpy* spy = nullptr;
};

TEST_F(DriverTest, StepAndWaitReportFrameAndGameTime) {
    Json reply = Send(R"({"cmd":"step"})");
    // The time is copied from the reply itself, so this line checks the other values and that
    // there are no further members; the time is compared with a tolerance below. An ordered_json
    // object also compares the order of its members.
    EXPECT_EQ(reply, (Json{{"ok", true}, {"frame", 1}, {"time", reply["time"]}}));
    EXPECT_NEAR(reply["time"].get<double>(), 1.0 / 60, 1e-9);

    reply = Send(R"({"cmd":"step","frames":5})");
    EXPECT_EQ(reply["frame"], 6);
    // Zero frames is a valid request that runs nothing and still reports the current frame.
    reply = Send(R"({"cmd":"step","frames":0})");
    EXPECT_EQ(reply["frame"], 6);

    reply = Send(R"({"cmd":"wait","seconds":0.5})");
    EXPECT_TRUE(reply["ok"].get<bool>());
    // Half a second at 60 frames per second is 30 frames, on top of the 6 already run.
    EXPECT_EQ(reply["frame"], 36);
    EXPECT_NEAR(reply["time"].get<double>(), 36.0 / 60, 1e-6);
}

// The page's loop: a command is started, then each frame it asks for runs in the loop before it
// goes on; what needs no frame answers at once.
TEST_F(DriverTest, ACommandStartedRunsItsFramesOneAtATimeInTheCallersLoop) {
    DriverCall find = driver->Start(R"({"cmd":"find","target":"Spy"})");
    EXPECT_FALSE(find.WantsFrame());
    EXPECT_TRUE(Json::parse(find.reply())["ok"].get<bool>());
    // Even a line that cannot be parsed gives a call object, one that is finished from the start
    // and holds the error as its reply.
    EXPECT_FALSE(driver->Start("not json").WantsFrame());

    DriverCall step = driver->Start(R"({"cmd":"step","frames":3})");
    int frames = 0;
    // The order matters: the frame runs first, then FrameRan tells the call about it so that it
    // can prepare the next one or finish.
    while (step.WantsFrame()) {
        app->Step();
        ++frames;
        step.FrameRan();
    }
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(Json::parse(step.reply())["frame"], 3);

    DriverCall drag = driver->Start(R"({"cmd":"drag","from":[10,10],"to":[50,10],"steps":2})");
    ASSERT_TRUE(drag.WantsFrame());
    EXPECT_TRUE(spy->seen.empty()) << "the press waits for the frame";
    app->Step();
    drag.FrameRan();
    // 10 pixels from the top is 630 from the bottom, which is how game code sees it.
    EXPECT_EQ(spy->seen,
              std::vector<std::string>{"down 10," + std::to_string(static_cast<int>(kHeight) - 10)});
    while (drag.WantsFrame()) {
        app->Step();
        drag.FrameRan();
    }
    // The drag takes 4 frames, one press, two moves and one release, after the 3 of the step
    // command.
    EXPECT_EQ(Json::parse(drag.reply())["frame"], 7);

    DriverCall bad = driver->Start(R"({"cmd":"step","frames":-1})");
    EXPECT_FALSE(bad.WantsFrame());
    EXPECT_FALSE(Json::parse(bad.reply())["ok"].get<bool>());
}

TEST_F(DriverTest, WaitGivesUpWhenGameTimeStandsStill) {
    // With a time scale of 0 frames still run but game time does not move, so a wait measured in
    // game time could never be over.
    app->runtime().timeState().timeScale = 0;
    const Json reply = Send(R"({"cmd":"wait","seconds":1})");
    EXPECT_FALSE(reply["ok"].get<bool>());
    EXPECT_NE(reply["error"].get<std::string>().find("game time stopped advancing"), std::string::npos);
}

TEST_F(DriverTest, MalformedLinesGetAnErrorAndTheDriverGoesOn) {
    struct Case {
        const char* line;
        // Matched as a substring, so a case can name just the part that matters and leave out the
        // rest of the message.
        const char* error;  // a part of the error text
    };
    // Very large values are here because they must be refused by range before being narrowed: the
    // two long frame counts are the largest signed and unsigned 64-bit integers, and 1e39 is more
    // than a float can hold. The upper bounds agree with each other, as 86400 seconds at 60 frames
    // each make 5184000 frames. A misspelt argument such as 'frame' is an error and is not
    // silently ignored.
    const std::vector<Case> cases = {
        {"step", "malformed command"},
        {R"({"cmd":"step")", "malformed command"},
        {"1e400", "malformed command: line 1, column 5: number overflow parsing '1e400'"},
        {R"({"cmd":"wait","seconds":1e400})", "malformed command"},
        {"[1,2]", "a command is a JSON object"},
        {R"({"frames":1})", "needs \"cmd\""},
        {R"({"cmd":7})", "needs \"cmd\""},
        {R"({"cmd":"fly"})", "unknown command 'fly' (click, drag, find, "},
        {R"({"cmd":"step","frames":-1})", "'frames' must be a whole number from 0 to 5184000"},
        {R"({"cmd":"step","frames":1.5})", "'frames' must be a whole number"},
        {R"({"cmd":"step","frame":2})", "unknown argument 'frame' for 'step'"},
        {R"({"cmd":"step","frames":9223372036854775807})",
         "'frames' must be a whole number from 0 to 5184000"},
        {R"({"cmd":"step","frames":18446744073709551615})",
         "'frames' must be a whole number from 0 to 5184000"},
        {R"({"cmd":"drag","from":[0,0],"to":[1,1],"steps":9223372036854775807})",
         "'steps' must be a whole number from 1 to 5184000"},
        {R"({"cmd":"wait"})", "'wait' needs 'seconds'"},
        {R"({"cmd":"wait","seconds":-1})", "'seconds' must be from 0 to 86400"},
        {R"({"cmd":"wait","seconds":1e17})", "'seconds' must be from 0 to 86400"},
        {R"({"cmd":"pointer","action":"down","x":1e300,"y":2})", "'x' must be from -1000000 to 1000000"},
        {R"({"cmd":"touch","phase":"began","x":1,"y":-3e38})", "'y' must be from -1000000 to 1000000"},
        {R"({"cmd":"drag","from":[0,1e39],"to":[1,1]})", "'from' must be [x, y] in pixels"},
        {R"({"cmd":"pointer","action":"press","x":1,"y":2})",
         "'action' must be one of down, move, up, not 'press'"},
        {R"({"cmd":"pointer","action":"down","x":"1","y":2})", "'x' must be a number"},
        {R"({"cmd":"pointer","action":"down","x":1,"y":2,"button":3})", "'button' must be 0 or 1"},
        {R"({"cmd":"touch","phase":"began","x":1})", "'touch' needs 'y'"},
        {R"({"cmd":"key","key":"F1"})", "'key' must be one of Return, KP_Enter, Backspace, Escape"},
        {R"({"cmd":"text","text":5})", "'text' must be a string"},
        {R"({"cmd":"drag","from":[0,0],"to":[1]})", "'to' must be [x, y]"},
        {R"({"cmd":"drag","from":[0,0],"to":[1,1],"steps":0})",
         "'steps' must be a whole number from 1 to 5184000"},
        {R"({"cmd":"click"})", "'click' needs 'target'"},
        {R"({"cmd":"logs","since":-3})", "'since' must be a whole number of at least 0"},
        {R"({"cmd":"screenshot"})", "'screenshot' needs 'file'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Json reply = Send(std::string(c.line));
        // An error reply has just two members. This is an ASSERT because reading a missing key
        // from a const Json is undefined.
        ASSERT_EQ(reply.size(), 2u);
        EXPECT_EQ(reply["ok"], false);
        EXPECT_NE(reply["error"].get<std::string>().find(c.error), std::string::npos) << reply["error"];
    }
    // Arguments are checked before anything runs, so a refused command leaves the game where it
    // was.
    EXPECT_EQ(app->runtime().timeState().frameCount, 0) << "no faulty command stepped a frame";
    EXPECT_EQ(Send(R"({"cmd":"step"})")["ok"], true);
    EXPECT_FALSE(driver->finished());
}

TEST_F(DriverTest, InputCommandsReachTheGameOneFrameEach) {
    Send(R"({"cmd":"pointer","action":"down","x":100,"y":40.5})");
    Send(R"({"cmd":"pointer","action":"move","x":120,"y":60})");
    Send(R"({"cmd":"pointer","action":"up","x":120,"y":60})");
    Send(R"({"cmd":"pointer","action":"down","x":5,"y":5,"button":1})");
    Send(R"({"cmd":"pointer","action":"up","x":5,"y":5,"button":1})");
    Send(R"({"cmd":"key","key":"KP_Enter"})");
    const Json reply = Send(R"({"cmd":"text","text":"货架"})");
    // Seven commands, one frame each. Only five leave a trace in the spy, which does not record
    // the move or the release of button 1.
    EXPECT_EQ(reply["frame"], 7);
    // Positions arrive with the origin at the bottom-left, as game code reads them.
    EXPECT_EQ(spy->seen,
              (std::vector<std::string>{"down 100,599", "up 120,580", "right down", "enter", "text 货架"}));

    // Starts a new record for the touches. The frame that ends the touch still reports it, so
    // there are three entries, and the extra step adds none because the touch is gone by then.
    spy->seen.clear();
    Send(R"({"cmd":"touch","phase":"began","x":10,"y":20})");
    Send(R"({"cmd":"touch","phase":"moved","x":30,"y":20})");
    Send(R"({"cmd":"touch","phase":"ended","x":30,"y":20})");
    Send(R"({"cmd":"step"})");
    EXPECT_EQ(spy->seen, (std::vector<std::string>{"touch 10,620", "touch 30,620", "touch 30,620"}));
}

TEST_F(DriverTest, ClickPressesAndReleasesOnTheTargetThroughTheEventSystem) {
    int clicks = 0;
    MakeButton(clicks);
    Json reply = Send(R"({"cmd":"click","target":"Canvas/Top/okBtn"})");
    ASSERT_TRUE(reply["ok"].get<bool>()) << reply;
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(reply["frame"], 2) << "press one frame, release the next";
    EXPECT_EQ(reply["target"], "Canvas/Top/okBtn");
    // The centre of the 360 by 640 screen, in pixels from the top left.
    EXPECT_NEAR(reply["at"][0].get<double>(), 180, 1e-3);
    EXPECT_NEAR(reply["at"][1].get<double>(), 320, 1e-3);
    // The reply names what lay under the click point as well as the target, so a caller can tell
    // when something else covers it.
    EXPECT_EQ(reply["hit"], "Canvas/Top/okBtn");

    // A target without a slash is looked up by name anywhere in the scene; one with slashes is a
    // path from a root.
    reply = Send(R"({"cmd":"click","target":"okBtn"})");
    EXPECT_TRUE(reply["ok"].get<bool>());
    EXPECT_EQ(clicks, 2);
}

TEST_F(DriverTest, ClickRefusesMissingInactiveAndOffScreenTargets) {
    int clicks = 0;
    Button* button = MakeButton(clicks);
    // A sibling of the button, active but far to the right of the visible area, so only its
    // position can be the reason for refusing it.
    SceneObject* away = SceneObject::Create("away", button->gameObject()->parent());
    away->rect().anchoredPosition = {5000, 0};

    struct Case {
        const char* target;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"Canvas/Top/cancelBtn", "no object at path 'Canvas/Top/cancelBtn'"},
        {"cancelBtn", "no object named 'cancelBtn'"},
        {"Canvas/Top/away", "'Canvas/Top/away' is off screen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const Json reply = Send(Json{{"cmd", "click"}, {"target", c.target}});
        EXPECT_NE(reply["error"].get<std::string>().find(c.error), std::string::npos) << reply;
    }
    EXPECT_EQ(app->runtime().timeState().frameCount, 0) << "a refused click steps no frame";
    EXPECT_EQ(clicks, 0);

    // Done after the loop because it changes the button the earlier checks share. The error gives
    // the full path although only the name was sent.
    button->gameObject()->SetActive(false);
    Json reply = Send(R"({"cmd":"click","target":"okBtn"})");
    EXPECT_EQ(reply["error"], "'Canvas/Top/okBtn' is inactive")
        << "an inactive match is found but not clicked";
    EXPECT_EQ(clicks, 0);
}

TEST_F(DriverTest, DragRunsDownMovesAndUpThroughTheEventSystem) {
    int clicks = 0;
    auto* drag = MakeButton(clicks)->gameObject()->AddComponent<DragSpy>();
    // Starts on the button's centre, so the press lands on the object that carries the spy, and
    // moves 80 pixels to the right.
    const Json reply = Send(R"({"cmd":"drag","from":[180,320],"to":[260,320],"steps":4})");
    EXPECT_TRUE(reply["ok"].get<bool>());
    EXPECT_EQ(reply["frame"], 6) << "down, four moves, up";
    EXPECT_EQ(drag->begins, 1);
    // How many of the four moves arrive as OnDrag is left open; only the beginning and the end
    // must come exactly once.
    EXPECT_GE(drag->drags, 1);
    EXPECT_EQ(drag->ends, 1);
}

TEST_F(DriverTest, FindAndTreeDescribeObjectsInScreenPixelsFromTheTopLeft) {
    SceneObject* panel = SceneObject::Create("Panel");
    panel->rect().anchoredPosition = {100, 100};  // a root without canvas sits at the origin
    panel->rect().sizeDelta = {50, 20};
    panel->rect().localScale = {2, 2, 1};
    auto* image = panel->AddComponent<Image>();
    image->color = {1, 0, 0, 0.5f};
    SceneObject* title = SceneObject::Create("Title", panel);
    title->AddComponent<Label>()->text = "今日特价";
    SceneObject::Create("Off", panel)->SetActive(false);

    Json reply = Send(R"({"cmd":"find","target":"Panel"})");
    ASSERT_TRUE(reply["ok"].get<bool>()) << reply;
    // The panel is 50 by 20 at scale 2, so 100 by 40 on screen, centred on (100, 100) from the
    // bottom left. Its left edge is at 50 and its top edge at 120, which is 640 - 120 = 520 from
    // the top. An alpha of 0.5 is 127.5 of 255 and rounds up to 128, hex 80.
    const Json expected = {{"name", "Panel"},
                           {"path", "Panel"},
                           {"activeSelf", true},
                           {"activeInHierarchy", true},
                           {"screenRect", {50.0, 520.0, 100.0, 40.0}},
                           {"components", {"Image"}},
                           {"color", "#FF000080"},
                           {"sprite", nullptr},
                           {"scale", {2.0, 2.0, 1.0}}};
    EXPECT_EQ(reply["object"], expected);

    reply = Send(R"({"cmd":"find","target":"Panel/Title"})");
    EXPECT_EQ(reply["object"]["text"], "今日特价");
    EXPECT_EQ(reply["object"]["components"], Json::array({"Label"}));

    reply = Send(R"({"cmd":"find","target":"Off"})");
    EXPECT_EQ(reply["object"]["activeSelf"], false) << "find reports inactive objects too";

    // Depth 1 lists the direct children and stops there: they carry no "children" member at all,
    // not an empty one.
    reply = Send(R"({"cmd":"tree","target":"Panel","depth":1})");
    ASSERT_EQ(reply["object"]["children"].size(), 2u);
    EXPECT_EQ(reply["object"]["children"][1]["name"], "Off");
    EXPECT_FALSE(reply["object"]["children"][0].contains("children"));

    // Without a target the reply has "roots" in place of "object", one entry for each root: the
    // fixture's spy and this test's panel.
    reply = Send(R"({"cmd":"tree"})");
    ASSERT_EQ(reply["roots"].size(), 2u);
    EXPECT_EQ(reply["roots"][0]["name"], "Spy");
    EXPECT_EQ(reply["roots"][1]["children"][0]["name"], "Title");

    EXPECT_EQ(Send(R"({"cmd":"find","target":"Nobody"})")["error"], "no object named 'Nobody'");
}

TEST_F(DriverTest, StateComesFromRegisteredProviders) {
    // The function runs when the state is asked for, and its result goes into the reply unchanged.
    DriverState::Register("board", [] { return Json{{"width", 3}, {"moves", Json::array({1, 2})}}; });
    Json reply = Send(R"({"cmd":"state","what":"board"})");
    EXPECT_EQ(reply, (Json{{"ok", true}, {"state", {{"width", 3}, {"moves", {1, 2}}}}}));

    reply = Send(R"({"cmd":"state","what":"level"})");
    // The list of known names holds just this test's provider, which depends on TearDown having
    // cleared those of earlier tests.
    EXPECT_EQ(reply, (Json{{"ok", false}, {"error", "unknown state 'level' (known: board)"}}));

    // An exception from a provider becomes an error reply and does not escape from the driver. The
    // return type has to be written out, because a lambda that only throws would be deduced to
    // return void.
    DriverState::Register("broken", []() -> Json { throw std::runtime_error("no board yet"); });
    reply = Send(R"({"cmd":"state","what":"broken"})");
    EXPECT_EQ(reply["error"], "state failed: no board yet");
}

TEST_F(DriverTest, LogsSinceAMark) {
    // The log is shared by the whole process and may already hold lines, so the numbers are
    // counted from a mark and not from 0.
    const size_t mark = Log::Mark();
    Log::Info("first");
    Log::Warning("second");
    Log::Error("third");
    // The mark is the number the next line will get: "first" has mark, "second" mark + 1 and
    // "third" mark + 2. Asking from mark + 1 therefore leaves out the first.
    Json reply = Send(Json{{"cmd", "logs"}, {"since", mark + 1}});
    const Json expected = Json::array({Json{{"n", mark + 1}, {"level", "warning"}, {"text", "second"}},
                                       Json{{"n", mark + 2}, {"level", "error"}, {"text", "third"}}});
    EXPECT_EQ(reply["lines"], expected);
    EXPECT_EQ(reply["next"], mark + 3);
    // Passing "next" back as "since" continues where the last reply stopped, so a caller polling
    // this way gets no line twice.
    reply = Send(Json{{"cmd", "logs"}, {"since", reply["next"]}});
    EXPECT_TRUE(reply["lines"].empty());
}

TEST_F(DriverTest, ScreenshotWritesAPng) {
    testsupport::TempDir dir;
    const auto file = (dir / "shot.png").string();
    // Runs a frame first, so there is a picture to capture.
    Send(R"({"cmd":"step"})");
    Json reply = Send(Json{{"cmd", "screenshot"}, {"file", file}});
    EXPECT_EQ(reply, (Json{{"ok", true}, {"file", file}}));
    EXPECT_GT(std::filesystem::file_size(file), 0u);

    // Takes the renderer away to reach the error; the file from the first capture is still there,
    // but the reply must not claim success.
    Renderers::Reset();
    reply = Send(Json{{"cmd", "screenshot"}, {"file", file}});
    EXPECT_EQ(reply["error"], "no renderer is drawing, so there is nothing to capture");
}

TEST_F(DriverTest, ScreenshotReplacesOnlyARegularFileInAFolderThatExists) {
    testsupport::TempDir dir;
    Send(R"({"cmd":"step"})");
    const auto kept = dir / "kept.txt";
    std::ofstream(kept) << "keep me";
    // Writing through the link would overwrite kept.txt, whose content is read back below.
    std::filesystem::create_symlink(kept, dir / "link.png");
    std::filesystem::create_directory(dir / "folder.png");
    // Opening a pipe for writing blocks until someone reads from it, so the file type has to be
    // checked before the file is opened, or the test would hang here.
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);  // a device file, as far as writing goes
    struct Case {
        std::filesystem::path file;
        const char* error;
    };
    const std::vector<Case> refused = {
        {dir / "link.png", "is not a regular file"},
        {dir / "folder.png", "is not a regular file"},
        {dir / "pipe.png", "is not a regular file"},
        {dir / "missing" / "shot.png", "does not exist"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.file);
        const Json reply = Send(Json{{"cmd", "screenshot"}, {"file", c.file.string()}});
        EXPECT_EQ(reply["ok"], false);
        EXPECT_NE(reply["error"].get<std::string>().find(c.error), std::string::npos) << reply["error"];
    }
    // A refusal must leave everything as it was: the link and the pipe keep their type, and the
    // missing folder is not created.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.png"));
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    std::ifstream in(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");

    // A regular file is replaced whole.
    const auto old = dir / "old.png";
    std::ofstream(old) << "old";
    EXPECT_EQ(Send(Json{{"cmd", "screenshot"}, {"file", old.string()}})["ok"], true);
    // The old content was 3 bytes long, so a size above 100 shows that the picture took its place.
    EXPECT_GT(std::filesystem::file_size(old), 100u);
    // The five entries are kept.txt, link.png, folder.png, pipe.png and old.png.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 5) << "no temp file left";
}

TEST_F(DriverTest, PauseResumeAndQuitNotifyTheGame) {
    EXPECT_EQ(Send(R"({"cmd":"pause"})"), (Json{{"ok", true}, {"paused", true}}));
    EXPECT_EQ(Send(R"({"cmd":"resume"})"), (Json{{"ok", true}, {"paused", false}}));
    EXPECT_EQ(spy->pauses, (std::vector<bool>{true, false}));
    // The reply to quit is still delivered, with the game already notified and the driver marked
    // as finished by the time it returns.
    EXPECT_EQ(Send(R"({"cmd":"quit"})"), (Json{{"ok", true}}));
    EXPECT_TRUE(spy->quitNotified);
    EXPECT_TRUE(driver->finished());
}

TEST_F(DriverTest, RunDriverAnswersEachLineAndQuitsAtTheEndOfInput) {
    // The input mixes a Windows line ending, an empty line, a line of blanks, a line that is no
    // command, and a last line without a newline. Blank lines get no reply, so three replies are
    // expected, and the last command still runs.
    std::istringstream in("{\"cmd\":\"step\",\"frames\":2}\r\n\n   \nnonsense\n{\"cmd\":\"step\"}");
    std::ostringstream out;
    EXPECT_EQ(RunDriver(*app, in, out), 0);
    std::vector<Json> replies;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) replies.push_back(Json::parse(line));
    ASSERT_EQ(replies.size(), 3u) << out.str();
    EXPECT_EQ(replies[0]["frame"], 2);
    EXPECT_EQ(replies[1]["ok"], false);
    // The faulty line between the two steps ran no frame, so the count goes from 2 to 3.
    EXPECT_EQ(replies[2]["frame"], 3);
    // The input held no quit command; reaching its end has the same effect on the game.
    EXPECT_TRUE(app->quitRequested());
    EXPECT_TRUE(spy->quitNotified);
}

TEST_F(DriverTest, RunDriverStopsReadingAfterQuit) {
    std::istringstream in("{\"cmd\":\"quit\"}\n{\"cmd\":\"step\"}\n");
    std::ostringstream out;
    EXPECT_EQ(RunDriver(*app, in, out), 0);
    // The step after quit gets neither a frame nor a reply, so the output is exactly one line.
    EXPECT_EQ(out.str(), "{\"ok\":true}\n");
}

}  // namespace
