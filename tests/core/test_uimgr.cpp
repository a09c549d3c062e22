/*
 * Tests UIMgr from its root objects to showing, hiding and fetching panels. The fixture packs
 * panel templates into a bundle named ui and initializes ABMgr. ShowPanel then loads a template
 * from that bundle, puts the panel on a layer and calls back in a later frame. Panels and
 * callbacks write to one shared journal, so most tests compare the whole order of events at once.
 * Once a template is cached, a single step is enough for the next show.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/ABMgr.h"
#include "core/BasePanel.h"
#include "core/UIMgr.h"
#include "engine/assets/BundlePacker.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/scene/Runtime.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/Template.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/EventTrigger.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestRuntime.h"

using namespace engine;
using testsupport::LogCapture;

namespace {

// What the panels and the callbacks did, in order.
std::vector<std::string> journal;

// Records each life cycle call so that a test can compare order and number. Awake runs the base
// first, as BasePanel does its own setup there. The two panels derived from it inherit the
// recording and differ only in type name, which is what selects the template.
class CountingPanel : public BasePanel {
  public:
    void Awake() override {
        BasePanel::Awake();
        journal.push_back("Awake");
    }
    void ShowMe() override { journal.push_back("ShowMe"); }
    void HideMe() override { journal.push_back("HideMe"); }
};
// Its template is missing from the bundle at first.
class MissingPanel : public CountingPanel {};
// Its template lacks the panel's component at first.
class BarePanel : public CountingPanel {};

// The position and size are checked by the layout test, so they must change together. The root has
// no name of its own; the panel is still expected to be called CountingPanel.
const char* const kCountingPanel = R"({
    "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "anchoredPosition": [10, -20], "sizeDelta": [300, 200]},
    "components": [{"type": "CountingPanel"}],
    "children": [{"name": "okBtn", "components": [{"type": "Image"}, {"type": "Button"}]}]
})";

class UIMgrTest : public testsupport::IsolatedDataTest {
  protected:
    void SetUp() override {
        // Read before the base SetUp, which moves the data root to the test's own folder.
        // Afterwards the built templates could no longer be found this way.
        const auto builtData = Paths::DataRoot();  // the data folder the build wrote
        IsolatedDataTest::SetUp();
        // The journal is global, so entries from the previous test would otherwise appear in this
        // one.
        journal.clear();
        // UIMgr builds its camera, canvas and event system from these three templates. They are
        // the real built ones, which lets the first test check their settings.
        for (const char* root : {"UICamera", "Canvas", "EventSystem"}) {
            const auto file = std::filesystem::path("Resources/UI") / (std::string(root) + ".json");
            std::filesystem::create_directories((dataRoot / file).parent_path());
            std::filesystem::copy_file(builtData / file, dataRoot / file);
        }
        // The names must match the "type" values in the templates, and must be registered before a
        // template that uses them is turned into an object.
        ComponentRegistry::Register<CountingPanel>("CountingPanel");
        ComponentRegistry::Register<MissingPanel>("MissingPanel");
        ComponentRegistry::Register<BarePanel>("BarePanel");
        Source("CountingPanel.json", kCountingPanel);
        // Has a component, but not BarePanel. MissingPanel gets no source at all, so the two cover
        // both ways a show can fail.
        Source("BarePanel.json", R"({"components": [{"type": "Image"}]})");
        Pack();
        ABMgr& bundles = *ABMgr::Instance();
        bundles.StartRoutine(bundles.Initialize());
        // Checked without stepping a frame: Initialize has to finish within StartRoutine,
        // otherwise no test may go on.
        ASSERT_TRUE(bundles.IsInitialized());
    }
    void TearDown() override {
        // The runtime goes first, while the component types its objects use are still registered.
        runtime.Reset();
        for (const char* type : {"CountingPanel", "MissingPanel", "BarePanel"})
            ComponentRegistry::Unregister(type);
        TemplateCache::Clear();
        IsolatedDataTest::TearDown();
    }

    // Changes the source folder only. The bundle stays as it was until Pack() runs.
    void Source(const std::string& file, const std::string& text) {
        File::WriteAllTextAtomic(sources / file, text);
    }
    // Builds the ui bundle from everything in sources at this moment, so repeated calls pick up
    // new or changed templates.
    void Pack() {
        std::string error;
        ASSERT_TRUE(PackBundles(Paths::PackagedAssets(), {{"ui", sources.path(), {}}}, error)) << error;
    }

    UIMgr& UI() { return *UIMgr::Instance(); }
    // The template has reached the manager (cached by the bundle loader), shown or not.
    bool Arrived(const std::string& panel) { return ABMgr::Instance()->assetCache.contains("ui/" + panel); }
    // Steps frames for up to 500 rounds, with a 1 ms nap between them to give the loader time. It
    // stops in the very frame the template arrives. If the template is already cached it returns
    // true without stepping at all, so tests that show a panel a second time call runtime.Step()
    // themselves.
    bool StepUntilArrived(const std::string& panel = "CountingPanel") {
        for (int i = 0; i < 500 && !Arrived(panel); ++i) {
            runtime.Step();
            if (!Arrived(panel)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return Arrived(panel);
    }
    template <class T = CountingPanel>
    size_t Instances() {
        // The true includes inactive objects, so a panel that is hidden but kept still counts.
        // Only panels below the canvas are found.
        return UI().uiCanvas->gameObject()->GetComponentsInChildren<T>(true).size();
    }
    // Makes a callback that writes tag to the journal and remembers the panel in delivered. The
    // tag is copied into it, because the callback usually runs frames after this call has
    // returned.
    std::function<void(CountingPanel*)> Note(const std::string& tag) {
        return [this, tag](CountingPanel* panel) {
            journal.push_back(tag);
            delivered = panel;
        };
    }

    // A panel whose template is missing, or lacks the panel's component, is reported by name
    // and forgotten, so that a show after the bundle was mended makes it.
    template <class T>
    void ExpectReportedThenRetried(const std::string& error) {
        // One name serves as template file, panelDic key and component type, so everything below
        // can be derived from T.
        const std::string name = TypeNameOf<T>();
        LogCapture log;
        bool called = false;
        const auto note = [&called](T*) { called = true; };
        UI().ShowPanel<T>(E_UILayer::Middle, note);
        // Holds for the missing template too: the bundle loader caches the answer that there is
        // none, and that counts as arrived.
        ASSERT_TRUE(StepUntilArrived(name));
        // One more frame, so that the error is logged and an object made without its component is
        // gone before the layer is checked.
        runtime.Step();
        EXPECT_TRUE(log.Has(LogLevel::Error, error)) << ::testing::PrintToString(log.Described());
        EXPECT_FALSE(UI().panelDic.contains(name));
        EXPECT_FALSE(called);
        EXPECT_EQ(UI().middleLayer->childCount(), 0u) << "nothing of it is left on the layer";

        // Mends the template in three steps whose order matters: write the source, pack it, then
        // drop the cached answers. Without the last step the next show would get the old failure
        // again.
        Source(name + ".json", "{\"components\": [{\"type\": \"" + name + "\"}]}");
        Pack();
        ABMgr::Instance()->UnLoadAB("ui");  // forgets the answers it cached
        UI().ShowPanel<T>(E_UILayer::Middle, note);
        ASSERT_TRUE(StepUntilArrived(name));
        EXPECT_TRUE(called) << name;
        EXPECT_EQ(Instances<T>(), 1u);
        // Leaves the middle layer empty, which the next call for another panel type relies on when
        // it expects no children.
        UI().HidePanel<T>(true);
        runtime.Step();
    }

    testsupport::TempDir sources;
    testing_support::TestRuntime runtime;
    // The panel most recently passed to a Note callback. Tests set it to null when they need proof
    // that a new callback ran.
    CountingPanel* delivered = nullptr;
};

TEST_F(UIMgrTest, TheUiRootComesFromTheBuiltInTemplatesAndSurvivesSceneChanges) {
    LogCapture log;
    UIMgr& ui = UI();
    ASSERT_TRUE(ui.uiCamera && ui.uiCanvas && ui.uiEventSystem);
    EXPECT_EQ(ui.uiCanvas->worldCamera, ui.uiCamera);
    EXPECT_EQ(ui.uiCanvas->referenceResolution, Vector2(1080, 1920));
    Scene* persistent = &Runtime::Get().persistentScene();
    EXPECT_EQ(ui.uiCamera->gameObject()->scene(), persistent);
    EXPECT_EQ(ui.uiCanvas->gameObject()->scene(), persistent);
    EXPECT_EQ(ui.uiEventSystem->gameObject()->scene(), persistent);

    // The containers in drawing order, each a direct child stretched over the canvas.
    const std::vector<std::string> layers = {"Ground",   "Bottom",    "Middle", "Top",
                                             "UpperTop", "UpMostTop", "System"};
    SceneObject* canvas = ui.uiCanvas->gameObject();
    ASSERT_EQ(canvas->childCount(), layers.size());
    // The index does three jobs: enum value, place in the list of names and child position. For i
    // = 3 the container must be called Top and be the fourth child, so reordering the enum or the
    // children breaks the drawing order and this loop.
    for (size_t i = 0; i < layers.size(); ++i) {
        SceneObject* container = ui.GetLayerFather(static_cast<E_UILayer>(i));
        ASSERT_TRUE(container) << layers[i];
        EXPECT_EQ(container->name, layers[i]);
        EXPECT_EQ(canvas->GetChild(i), container);
        EXPECT_EQ(container->rect().anchorMin, Vector2(0, 0));
        EXPECT_EQ(container->rect().anchorMax, Vector2(1, 1));
        EXPECT_EQ(container->rect().sizeDelta, Vector2(0, 0));
    }
    EXPECT_EQ(ui.GetLayerFather(E_UILayer::UpMostTop), ui.UpMostTopLayer.get());
    // Seven layers take the values 0 to 6, so 7 and -1 are the nearest values outside on either
    // side. They give null and log no error.
    EXPECT_EQ(ui.GetLayerFather(static_cast<E_UILayer>(7)), nullptr);
    EXPECT_EQ(ui.GetLayerFather(static_cast<E_UILayer>(-1)), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << ::testing::PrintToString(log.Described());
}

// The second show joins the load already under way instead of starting another. ShowMe therefore
// runs once for both, and the callbacks follow in the order they were given.
TEST_F(UIMgrTest, TwoShowsBeforeArrivalMakeOnePanelAndCallBackBothInOrder) {
    UI().ShowPanel<CountingPanel>(E_UILayer::Middle, Note("first"));
    UI().ShowPanel<CountingPanel>(E_UILayer::Middle, Note("second"));
    EXPECT_TRUE(journal.empty()) << "the template arrives in a later frame";
    ASSERT_TRUE(StepUntilArrived());

    EXPECT_EQ(Instances(), 1u);
    EXPECT_EQ(journal, (std::vector<std::string>{"Awake", "ShowMe", "first", "second"}));
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->gameObject()->parent(), UI().middleLayer.get());
}

TEST_F(UIMgrTest, AHideBeforeArrivalCancelsTheLoadAndALaterShowLoadsAgain) {
    UI().ShowPanel<CountingPanel>(E_UILayer::Middle, Note("dropped"));
    UI().HidePanel<CountingPanel>();
    // The hide drops the panel, not the template: it still reaches the cache, but nothing is made
    // from it and the callback never runs.
    ASSERT_TRUE(StepUntilArrived());
    runtime.Step();
    EXPECT_EQ(Instances(), 0u);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(UI().panelDic.contains("CountingPanel"));

    UI().ShowPanel<CountingPanel>(E_UILayer::Middle, Note("again"));
    // The template is cached by now, so StepUntilArrived would return without a frame. One step is
    // what delivers the panel.
    runtime.Step();
    EXPECT_EQ(Instances(), 1u);
    EXPECT_EQ(journal, (std::vector<std::string>{"Awake", "ShowMe", "again"}));
}

// The hide discards the first callback along with the first request. HideMe is not in the journal,
// since no panel existed to be hidden, and the last show decides that the panel ends up active.
TEST_F(UIMgrTest, ShowHideShowBeforeArrivalShowsWithTheLastCallbackOnly) {
    UI().ShowPanel<CountingPanel>(E_UILayer::Middle, Note("first"));
    UI().HidePanel<CountingPanel>();
    UI().ShowPanel<CountingPanel>(E_UILayer::Middle, Note("last"));
    ASSERT_TRUE(StepUntilArrived());
    EXPECT_EQ(Instances(), 1u);
    EXPECT_EQ(journal, (std::vector<std::string>{"Awake", "ShowMe", "last"}));
    EXPECT_TRUE(delivered->gameObject()->activeSelf());
}

TEST_F(UIMgrTest, GetPanelAndHidePanelOfANeverShownPanelDoNothing) {
    LogCapture log;
    UI().GetPanel<CountingPanel>(Note("never"));
    UI().HidePanel<CountingPanel>(true);
    // Several frames, so that a load started by mistake would have time to leave a trace in the
    // journal or the log.
    runtime.Step(5);
    EXPECT_TRUE(journal.empty());
    // Asking for an unknown panel must not create an entry, or a later show would take it for one
    // already loading.
    EXPECT_TRUE(UI().panelDic.empty());
    EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Described());
}

// A get during the load waits in the same line as the show callbacks, so "get" comes after "show"
// and both see a panel whose ShowMe has run.
TEST_F(UIMgrTest, GetPanelWhileLoadingRunsRightAfterTheFirstShowMe) {
    UI().ShowPanel<CountingPanel>(E_UILayer::Middle, Note("show"));
    UI().GetPanel<CountingPanel>(Note("get"));
    ASSERT_TRUE(StepUntilArrived());
    EXPECT_EQ(journal, (std::vector<std::string>{"Awake", "ShowMe", "show", "get"}));
}

TEST_F(UIMgrTest, ALivePanelIsShownAgainHiddenKeptAndReactivated) {
    UI().ShowPanel<CountingPanel>();
    ASSERT_TRUE(StepUntilArrived());
    // Drops the Awake and ShowMe of the first show, so the journal below holds only what happens
    // to the living panel.
    journal.clear();

    // Shown again while visible: ShowMe once more, the callback at once.
    UI().ShowPanel<CountingPanel>(E_UILayer::Middle, Note("visible"));
    EXPECT_EQ(journal, (std::vector<std::string>{"ShowMe", "visible"}));
    CountingPanel* panel = delivered;

    // Hidden without destroying: switched off, still handed out.
    UI().HidePanel<CountingPanel>(false);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    // Cleared so that the next check proves the hidden panel was handed out anew, and within the
    // GetPanel call.
    delivered = nullptr;
    UI().GetPanel<CountingPanel>(Note("kept"));
    EXPECT_EQ(delivered, panel);

    // A panel that switched itself off comes back on with the next show.
    UI().ShowPanel<CountingPanel>(E_UILayer::Middle, Note("back"));
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    // Switched off without the manager, so no HideMe is recorded: the journal ends with "back" and
    // then ShowMe.
    panel->gameObject()->SetActive(false);
    UI().ShowPanel<CountingPanel>();
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(journal,
              (std::vector<std::string>{"ShowMe", "visible", "HideMe", "kept", "ShowMe", "back", "ShowMe"}));
    EXPECT_EQ(Instances(), 1u);
}

TEST_F(UIMgrTest, HidePanelWithDestroyForgetsThePanelAndTheNextShowMakesANewOne) {
    UI().ShowPanel<CountingPanel>();
    ASSERT_TRUE(StepUntilArrived());
    UI().HidePanel<CountingPanel>(true);
    // The entry is gone at once, while the object itself is checked only after a frame has passed.
    EXPECT_FALSE(UI().panelDic.contains("CountingPanel"));
    runtime.Step();
    EXPECT_EQ(Instances(), 0u);

    UI().ShowPanel<CountingPanel>(E_UILayer::Middle, Note("new"));
    runtime.Step();
    EXPECT_EQ(Instances(), 1u);
    // Destroyed behind the manager's back: the next show makes it afresh too.
    DestroyImmediate(delivered->gameObject());
    // The manager was not told about the destruction and still holds its entry. It has to notice
    // that the panel is gone and make another, which gives the third Awake; there is no HideMe
    // before it, as HidePanel was not called.
    UI().ShowPanel<CountingPanel>(E_UILayer::Middle, Note("afresh"));
    runtime.Step();
    EXPECT_EQ(Instances(), 1u);
    EXPECT_EQ(journal, (std::vector<std::string>{"Awake", "ShowMe", "HideMe", "Awake", "ShowMe", "new",
                                                 "Awake", "ShowMe", "afresh"}));
}

TEST_F(UIMgrTest, APanelStaysOnItsFirstLayerWithItsTemplateLayout) {
    UI().ShowPanel<CountingPanel>(E_UILayer::Top);
    ASSERT_TRUE(StepUntilArrived());
    // The other form keys on T whatever type it is given; the layer of a later show is ignored.
    UI().ShowPanel<CountingPanel>(typeid(BarePanel), E_UILayer::System, Note("later"));
    // The second call ran its callback at once because the panel was alive. Its type argument
    // BarePanel and its layer System had no effect, as the checks below show.
    ASSERT_TRUE(delivered);
    SceneObject* object = delivered->gameObject();
    EXPECT_EQ(object->parent(), UI().topLayer.get());
    EXPECT_EQ(object->name, "CountingPanel");
    // Position and size are the ones in kCountingPanel, so attaching the panel to a layer must not
    // alter its layout.
    EXPECT_EQ(object->rect().anchoredPosition, Vector2(10, -20));
    EXPECT_EQ(object->rect().sizeDelta, Vector2(300, 200));
    EXPECT_EQ(Instances(), 1u);
    EXPECT_EQ(Instances<BarePanel>(), 0u);
}

// 42 lies outside the layers 0 to 6, so no container exists for it. The panel is shown on the
// middle layer rather than lost.
TEST_F(UIMgrTest, ALayerWithoutAContainerFallsBackToMiddle) {
    UI().ShowPanel<CountingPanel>(static_cast<E_UILayer>(42), Note("shown"));
    ASSERT_TRUE(StepUntilArrived());
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->gameObject()->parent(), UI().middleLayer.get());
}

TEST_F(UIMgrTest, AMissingTemplateOrComponentIsReportedAndALaterShowTriesAgain) {
    // The messages differ by cause: no template in the bundle, or a template without the panel's
    // component. Both name the panel, and the text is matched as written here.
    ExpectReportedThenRetried<MissingPanel>("[UIMgr] 资源包 ui 中没有面板 MissingPanel 的模板");
    ExpectReportedThenRetried<BarePanel>("[UIMgr] 面板 BarePanel 的模板上没有 BarePanel 组件");
}

TEST_F(UIMgrTest, AsksMadeWhileThePanelIsHandedOutAreServed) {
    // A callback that asks for the panel again gets it too; one that hides it hides the panel
    // that now exists.
    UI().ShowPanel<CountingPanel>(E_UILayer::Middle, [this](CountingPanel*) {
        journal.push_back("first");
        UI().GetPanel<CountingPanel>([this](CountingPanel*) {
            journal.push_back("asked during");
            UI().HidePanel<CountingPanel>();
        });
    });
    ASSERT_TRUE(StepUntilArrived());
    // The inner request is made while the first callback is still running and must not be lost.
    // Its own hide then acts on a finished panel, so HideMe comes last and the panel is switched
    // off, not destroyed.
    EXPECT_EQ(journal, (std::vector<std::string>{"Awake", "ShowMe", "first", "asked during", "HideMe"}));
    ASSERT_EQ(Instances(), 1u);
    CountingPanel* panel = UI().uiCanvas->gameObject()->GetComponentInChildren<CountingPanel>(true);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    // A hidden panel is still handed out. No Note callback ran before this in the test, so
    // delivered was null until now.
    UI().GetPanel<CountingPanel>(Note("after"));
    EXPECT_EQ(delivered, panel);
}

// The first listener adds an EventTrigger to the button's object and the later ones reuse it. Each
// listener keeps its own entry, even for the same event: two for BeginDrag and one for Drag make
// 3.
TEST_F(UIMgrTest, CustomEventListenersGoThroughOneEventTriggerPerControl) {
    SceneObject* object = SceneObject::Create("dragArea");
    auto* button = object->AddComponent<Button>();
    std::vector<std::string> heard;
    UIMgr::AddCustomEventListener(button, EventTriggerType::BeginDrag,
                                  [&heard](PointerEventData&) { heard.push_back("begin"); });
    UIMgr::AddCustomEventListener(button, EventTriggerType::BeginDrag,
                                  [&heard](PointerEventData&) { heard.push_back("begin again"); });
    UIMgr::AddCustomEventListener(button, EventTriggerType::Drag,
                                  [&heard](PointerEventData&) { heard.push_back("drag"); });

    ASSERT_EQ(object->GetComponents<EventTrigger>().size(), 1u);
    auto* trigger = object->GetComponent<EventTrigger>();
    EXPECT_EQ(trigger->triggers.size(), 3u);
    PointerEventData data;
    // The handlers are called directly, so no pointer input is needed. Both BeginDrag listeners
    // answer in the order they were added, and the Drag listener stays silent until OnDrag.
    trigger->OnBeginDrag(data);
    trigger->OnDrag(data);
    EXPECT_EQ(heard, (std::vector<std::string>{"begin", "begin again", "drag"}));
    // A null control must be tolerated; the test passes as long as the call returns.
    UIMgr::AddCustomEventListener(nullptr, EventTriggerType::Drag, [](PointerEventData&) {});
}

}  // namespace
