/*
 * Drives scene objects through frames by hand and checks which component hooks run, when and in
 * what order. Recorder components append their calls to the shared g_calls, and a test clears that
 * list before the action it looks at, so that the comparison holds the calls of that action alone.
 * Adding, activating and reparenting call hooks at once, while Start, the updates and destruction
 * wait for rt.Step(). The scene tests also share the scene registry, which they empty before and
 * after use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/LaterData.h"
#include "engine/scene/Runtime.h"
#include "support/TestRuntime.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

// Records every hook it receives, tagged with its label.
class Recorder : public Component {
  public:
    explicit Recorder(std::string l = "r") : label(std::move(l)) {}
    std::string label;
    void Awake() override { g_calls.push_back(label + ".Awake"); }
    void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
    void Start() override { g_calls.push_back(label + ".Start"); }
    void Update() override { g_calls.push_back(label + ".Update"); }
    void FixedUpdate() override { g_calls.push_back(label + ".FixedUpdate"); }
    void LateUpdate() override { g_calls.push_back(label + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
    void OnApplicationPause(bool p) override { g_calls.push_back(label + (p ? ".Pause" : ".Resume")); }
    void OnApplicationQuit() override { g_calls.push_back(label + ".Quit"); }
};

Recorder* AddRecorder(SceneObject* o, std::string label) {
    return o->AddComponent<Recorder>(std::move(label));
}

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { g_calls.clear(); }
    // A 20 ms frame is exactly one fixed step.
    testing_support::TestRuntime rt{0.02};
};

TEST_F(LifecycleTest, HooksRunInOrderOverFrames) {
    auto* obj = SceneObject::Create("A");
    AddRecorder(obj, "a");
    // Awake and OnEnable run inside AddComponent, before any frame; Start is left for the first
    // Step.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    g_calls.clear();
    rt.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    g_calls.clear();
    obj->SetActive(false);
    rt.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnDisable"}));
    g_calls.clear();
    Destroy(obj);
    EXPECT_TRUE(g_calls.empty()) << "destroy waits for the end of the frame";
    rt.Step();
    // No second OnDisable: the object was already inactive when destroyed. An active one gets
    // OnDisable first, as the scene load test shows.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivation) {
    auto* parent = SceneObject::Create("P");
    parent->SetActive(false);
    auto* child = SceneObject::Create("C", parent);
    AddRecorder(child, "c");
    rt.Step();
    EXPECT_TRUE(g_calls.empty());
    // The child's own flag stays true; it is inactive only through its parent, which is why
    // activating the parent is enough to wake it.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    g_calls.clear();
    rt.Step();
    EXPECT_EQ(g_calls.front(), "c.Start");
}

TEST_F(LifecycleTest, ActivationPropagatesOnlyToActiveChildren) {
    auto* root = SceneObject::Create("Root");
    auto* on = SceneObject::Create("On", root);
    auto* off = SceneObject::Create("Off", root);
    AddRecorder(on, "on");
    // Switched off before its recorder is added, so this component has not even had Awake, and the
    // root's switching must leave it silent.
    off->SetActive(false);
    AddRecorder(off, "off");
    rt.Step();
    g_calls.clear();
    root->SetActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"on.OnDisable"}));
    g_calls.clear();
    root->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"on.OnEnable"}));
}

TEST_F(LifecycleTest, FixedUpdateRunsAtFiftyHertz) {
    rt.Reset();
    testing_support::TestRuntime fast(0.01);  // 100 fps: a fixed step every other frame
    auto* obj = SceneObject::Create("A");
    AddRecorder(obj, "a");
    // Ten frames of 0.01 s make 0.1 s, which is five fixed steps of 0.02 s. The count is exact, so
    // a step lost or gained by rounding fails here.
    fast.Step(10);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.FixedUpdate"), 5);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.Update"), 10);
}

TEST_F(LifecycleTest, RefBecomesNullWhenObjectDies) {
    auto* obj = SceneObject::Create("A");
    auto* comp = obj->AddComponent<Recorder>();
    Ref<SceneObject> objRef = obj;
    Ref<Recorder> compRef = comp;
    Destroy(obj);
    EXPECT_TRUE(objRef) << "still alive until the end of the frame";
    rt.Step();
    // Only the Refs may be asked now: obj and comp are raw pointers to destroyed objects. The
    // component's Ref empties too, though just its object was passed to Destroy.
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(compRef.get(), nullptr);
}

TEST_F(LifecycleTest, DestroyingComponentKeepsObject) {
    auto* obj = SceneObject::Create("A");
    auto* comp = obj->AddComponent<Recorder>();
    Destroy(comp);
    rt.Step();
    EXPECT_EQ(obj->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().FindRoot("A"), obj);
}

TEST_F(LifecycleTest, FindsComponentsInChildrenIncludingInactive) {
    auto* root = SceneObject::Create("Root");
    auto* hidden = SceneObject::Create("Hidden", root);
    hidden->SetActive(false);
    // Deep is active itself but sits under an inactive parent, so the plain searches pass it by
    // and only those given true find it.
    auto* deep = SceneObject::Create("Deep", hidden);
    auto* comp = deep->AddComponent<Recorder>();
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), comp);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 1u);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Recorder>(true), comp);
    EXPECT_EQ(root->FindChild("Hidden/Deep"), deep);
    EXPECT_EQ(root->FindChild("Hidden/Nope"), nullptr);
    EXPECT_EQ(deep->Path(), "Root/Hidden/Deep");
}

TEST_F(LifecycleTest, SceneLoadKeepsOnlyPersistentObjects) {
    // Scenes get their build index in order of registration, so leftovers from another test would
    // shift the 0 and 1 used below.
    SceneManager::ClearRegistry();
    SceneManager::Register("first", [] { AddRecorder(SceneObject::Create("FirstRoot"), "first"); });
    SceneManager::Register("second", [] { SceneObject::Create("SecondRoot"); });
    SceneManager::LoadScene(0);
    auto* keeper = SceneObject::Create("Keeper");
    Ref<SceneObject> keeperRef = keeper;
    DontDestroyOnLoad(keeper);
    rt.Step();
    g_calls.clear();
    // Outside a frame the switch is done when LoadScene returns: the old objects have had
    // OnDisable and OnDestroy without a Step.
    SceneManager::LoadScene("second");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first.OnDisable", "first.OnDestroy"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "second");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    EXPECT_TRUE(keeperRef);
    EXPECT_NE(SceneManager::GetActiveScene().FindRoot("SecondRoot"), nullptr);
    SceneManager::ClearRegistry();
}

// Asks for a scene in its first frame, as the sign-in does for the game scene.
class SceneAsker : public Component {
  public:
    std::string next;
    void Update() override {
        if (next.empty()) return;
        SceneManager::LoadScene(next);
        // Clearing makes this a single request. It touches the component after LoadScene, so a
        // load asked for within Update must not destroy the old scene until Update has returned.
        next.clear();
    }
};

TEST_F(LifecycleTest, ASceneLoadWaitsForTheDataStillToCome) {
    SceneManager::ClearRegistry();
    SceneManager::Register(
        "first", [] { SceneObject::Create("FirstRoot")->AddComponent<SceneAsker>()->next = "second"; });
    SceneManager::Register("second", [] { SceneObject::Create("SecondRoot"); });
    // Set before the first load to show that this one goes ahead regardless; only the load asked
    // for later is held back.
    LaterData::Expect();
    SceneManager::LoadScene(0);  // the first scene is made of what came first
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "first");
    rt.Step();
    // The first Step makes the request, the second shows it still waiting. SceneAsker asks just
    // once, so the engine has to remember the name until a Step after Arrived().
    rt.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "first") << "the later scene waits";
    LaterData::Arrived();
    rt.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "second");
    SceneManager::ClearRegistry();
}

TEST_F(LifecycleTest, PauseAndQuitReachActiveComponents) {
    AddRecorder(SceneObject::Create("A"), "a");
    rt.Step();
    g_calls.clear();
    rt->Pause(true);
    rt->Pause(false);
    rt->Quit();
    rt->Quit();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Pause", "a.Resume", "a.Quit"}));
    EXPECT_TRUE(rt->quitRequested());
}

TEST_F(LifecycleTest, SiblingOrderAndReparenting) {
    auto* root = SceneObject::Create("Root");
    auto* a = SceneObject::Create("a", root);
    auto* b = SceneObject::Create("b", root);
    a->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(a->GetSiblingIndex(), 1);
    auto* other = SceneObject::Create("Other");
    other->SetActive(false);
    AddRecorder(a, "a");
    g_calls.clear();
    // Moving under an inactive parent disables the component at once, with no Step and no
    // OnDestroy.
    a->SetParent(other);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnDisable"}));
    EXPECT_EQ(root->childCount(), 1u);
    EXPECT_EQ(other->FindChild("a"), a);
}

}  // namespace
