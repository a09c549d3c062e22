/*
 * Builds scene objects from JSON templates held in memory and checks the resulting trees. A test
 * puts text into files and instantiates it by name; the text passes through the template cache,
 * component fields are set through the registry, and path references are resolved once the tree
 * exists, before Awake runs. A broken reference is logged with its place in the JSON and leaves
 * the field empty. SetUp and TearDown install and remove the registered component and the template
 * source, which are shared by the process.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/SpriteRefs.h"
#include "engine/template/Template.h"
#include "engine/template/TemplateScene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/Dropdown.h"
#include "engine/ui/controls/Slider.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using namespace engine;

namespace {

// The values count from 0, so a template may write 2 for Angry instead of the name.
enum class Mood { Calm, Busy, Angry };

struct Shelf {
    int slots = 0;
    std::string label;
};

// A component with a field of every kind; Awake records what it saw.
class Probe : public Component {
  public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string title;
    Vector2 offset;
    Vector3 scale3;
    Color tint;
    Mood mood = Mood::Calm;
    std::vector<int> numbers;
    Shelf shelf;
    std::vector<Shelf> shelves;
    Ref<SceneObject> target;
    Ref<Probe> partner;
    // A plain pointer to a component is filled from a path just like a Ref, so Probe covers both
    // forms.
    Image* picture = nullptr;
    std::vector<Ref<SceneObject>> targets;
    std::shared_ptr<const Sprite> icon;
    std::shared_ptr<const Template> spawn;

    // Starts at -1, which no template here writes, so an Awake that never ran (-1) or ran before
    // the fields were set (0) can be told from one that saw the value.
    int countSeenInAwake = -1;
    bool targetSeenInAwake = false;
    int awakeCalls = 0;
    void Awake() override {
        ++awakeCalls;
        countSeenInAwake = count;
        targetSeenInAwake = static_cast<bool>(target);
    }
    // Registered as a setter, so a field can go through a function; the added one shows that the
    // function was called and the member was not written directly.
    void SetCountPlusOne(int value) { count = value + 1; }
};

// Ties JSON keys to members. The kind of value follows from the member's type; only the enum needs
// its names spelled out and the structs their members, which for shelves apply to each element.
// TearDown removes the entry under the same name, Probe.
void RegisterProbe() {
    ComponentRegistry::Register<Probe>(
        "Probe", Field("count", &Probe::count), Field("countPlusOne", &Probe::SetCountPlusOne),
        Field("speed", &Probe::speed), Field("flag", &Probe::flag), Field("title", &Probe::title),
        Field("offset", &Probe::offset), Field("scale3", &Probe::scale3), Field("tint", &Probe::tint),
        Field("mood", &Probe::mood)
            .Names<Mood>({{"Calm", Mood::Calm}, {"Busy", Mood::Busy}, {"Angry", Mood::Angry}}),
        Field("numbers", &Probe::numbers),
        Field("shelf", &Probe::shelf).Members(Field("slots", &Shelf::slots), Field("label", &Shelf::label)),
        Field("shelves", &Probe::shelves)
            .Members(Field("slots", &Shelf::slots), Field("label", &Shelf::label)),
        Field("target", &Probe::target), Field("partner", &Probe::partner), Field("picture", &Probe::picture),
        Field("targets", &Probe::targets), Field("icon", &Probe::icon), Field("spawn", &Probe::spawn));
}

// Templates served from memory, counting how often each is read.
class TemplateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterProbe();
        // The lambda captures the fixture, so TearDown has to clear the source before the fixture
        // is destroyed. origin is filled in before the lookup, and its text is what error messages
        // quote as the file. Only a successful read is counted.
        TemplateCache::SetSource([this](std::string_view name, std::string& text, std::string& origin) {
            origin = "mem/" + std::string(name) + ".json";
            auto it = files.find(std::string(name));
            if (it == files.end()) return false;
            ++reads[it->first];
            text = it->second;
            return true;
        });
    }
    void TearDown() override {
        TemplateCache::SetSource(nullptr);
        TemplateSprites::SetResolver(nullptr);
        ComponentRegistry::Unregister("Probe");
    }

    std::map<std::string, std::string> files;
    std::map<std::string, int> reads;
    testing_support::TestRuntime rt;
};

// The template holds a // comment, which the parser has to accept. Top gives only two numbers for
// localScale, and z stays at 1 instead of dropping to 0, which would flatten the object.
TEST_F(TemplateTest, BuildsTheTreeWithRectanglesAsWritten) {
    files["Shop"] = R"({
        "name": "Shop",
        "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        "children": [
            // the shop's top bar
            {"name": "Top", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                     "anchoredPosition": [0, -20], "sizeDelta": [-40, 200], "localScale": [2, 2]},
             "children": [{"name": "Title"}]},
            {"name": "Hidden", "active": false}
        ]
    })";
    SceneObject* parent = SceneObject::Create("Parent");
    // The template's root has anchors spanning 0 to 1 and a sizeDelta of 0, so its width becomes
    // (1 - 0) * 500 + 0 = 500.
    parent->rect().sizeDelta = {500, 300};
    SceneObject* shop = InstantiateTemplate("Shop", parent);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->parent(), parent);
    EXPECT_EQ(shop->Path(), "Parent/Shop");
    ASSERT_EQ(shop->childCount(), 2u);

    const UIRect& top = shop->FindChild("Top")->rect();
    EXPECT_EQ(top.anchorMin, Vector2(0, 1));
    EXPECT_EQ(top.anchorMax, Vector2(1, 1));
    EXPECT_EQ(top.pivot, Vector2(0.5f, 1));
    EXPECT_EQ(top.anchoredPosition, Vector2(0, -20));
    EXPECT_EQ(top.sizeDelta, Vector2(-40, 200));
    EXPECT_EQ(top.localScale, Vector3(2, 2, 1));
    // Laid out in the parent: the stretched root is the parent's size.
    EXPECT_EQ(shop->rect().size(), Vector2(500, 300));

    const UIRect& title = shop->FindChild("Top/Title")->rect();
    EXPECT_EQ(title.sizeDelta, Vector2(100, 100)) << "values left out keep the engine's defaults";
    EXPECT_EQ(title.anchorMin, Vector2(0.5f, 0.5f));

    EXPECT_TRUE(shop->activeInHierarchy());
    EXPECT_FALSE(shop->FindChild("Hidden")->activeSelf());
}

// target names a child that comes later in the text, so it can only be resolved after that child
// has been built; Awake has to wait for that too.
TEST_F(TemplateTest, SetsEveryKindOfFieldBeforeAwake) {
    files["Probe"] = R"({
        "name": "Root",
        "components": [{"type": "Probe", "fields": {
            "count": 7, "speed": 2.5, "flag": true, "title": "杂货店", "offset": [3, 4], "scale3": [1, 2, 3],
            "tint": "#FF000080", "mood": "Busy", "numbers": [1, 2, 3],
            "shelf": {"slots": 4, "label": "上层"}, "shelves": [{"slots": 1}, {"label": "b"}],
            "target": "Child"
        }}],
        "children": [{"name": "Child"}]
    })";
    SceneObject* root = InstantiateTemplate("Probe", nullptr);
    ASSERT_NE(root, nullptr);
    auto* p = root->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->awakeCalls, 1);
    EXPECT_EQ(p->countSeenInAwake, 7);
    EXPECT_TRUE(p->targetSeenInAwake) << "references are resolved before Awake too";
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->title, "杂货店");
    EXPECT_EQ(p->offset, Vector2(3, 4));
    EXPECT_EQ(p->scale3, Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(p->tint.r, 1);
    EXPECT_FLOAT_EQ(p->tint.g, 0);
    // The last hex pair is alpha: 0x80 = 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(p->mood, Mood::Busy);
    EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p->shelf.slots, 4);
    EXPECT_EQ(p->shelf.label, "上层");
    ASSERT_EQ(p->shelves.size(), 2u);
    EXPECT_EQ(p->shelves[0].slots, 1);
    EXPECT_EQ(p->shelves[1].label, "b");
    EXPECT_EQ(p->target.get(), root->FindChild("Child"));
}

// Each case is a fragment of field text with a check on the finished component. They pin the loose
// forms: three colour numbers or six hex digits without alpha, an enum by number, 3.0 for an int,
// a vector as an object, and a Vector3 from two numbers with z = 0.
TEST_F(TemplateTest, AlternativeSpellingsOfValues) {
    struct Case {
        const char* fields;
        std::function<void(const Probe&)> check;
    };
    const std::vector<Case> cases = {
        {R"("tint": [0, 0.5, 1])",
         [](const Probe& p) {
             EXPECT_EQ(p.tint, (Color{0, 0.5f, 1, 1}));
         }},
        {R"("tint": "#336699")", [](const Probe& p) { EXPECT_NEAR(p.tint.b, 0x99 / 255.0f, 1e-6); }},
        {R"("mood": 2)", [](const Probe& p) { EXPECT_EQ(p.mood, Mood::Angry); }},
        {R"("count": 3.0)", [](const Probe& p) { EXPECT_EQ(p.count, 3); }},
        {R"("countPlusOne": 3)", [](const Probe& p) { EXPECT_EQ(p.count, 4); }},
        {R"("offset": {"x": 1, "y": 2})", [](const Probe& p) { EXPECT_EQ(p.offset, Vector2(1, 2)); }},
        {R"("scale3": [5, 6])", [](const Probe& p) { EXPECT_EQ(p.scale3, Vector3(5, 6, 0)); }},
        {R"("target": null)", [](const Probe& p) { EXPECT_FALSE(p.target); }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string name = "Case" + std::to_string(i);
        // Wraps the fragment in a small template that gives no name, so the first case's root is
        // called Case0.
        files[name] =
            std::string(R"({"components": [{"type": "Probe", "fields": {)") + cases[i].fields + "}}]}";
        // A new capture for each case. The count matters because some results, such as an empty
        // target for null, would look the same if the value had been refused.
        testsupport::LogCapture log;
        SceneObject* root = InstantiateTemplate(name, nullptr);
        ASSERT_NE(root, nullptr) << cases[i].fields;
        EXPECT_EQ(root->name, name) << "the root is named after the file when the template gives no name";
        SCOPED_TRACE(cases[i].fields);
        cases[i].check(*root->GetComponent<Probe>());
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    }
}

// Paths start at the object that holds the component. From Inner, ../../Background goes up to
// Body, up to Panel and down to Background. A path names an object; for partner and picture the
// component of the field's type is then taken from it.
TEST_F(TemplateTest, ReferencesResolveWithinTheTemplate) {
    files["Refs"] = R"({
        "name": "Panel",
        "components": [{"type": "Probe", "fields": {"partner": "Body/Inner", "picture": "Background",
                                                     "targets": ["Body", "Body/Inner", ""]}}],
        "children": [
            {"name": "Background", "components": [{"type": "Image"}]},
            {"name": "Body", "children": [
                {"name": "Inner", "components": [{"type": "Probe", "fields": {
                    "target": "../../Background", "partner": "/Panel"}}]}
            ]}
        ]
    })";
    SceneObject* panel = InstantiateTemplate("Refs", nullptr);
    ASSERT_NE(panel, nullptr);
    auto* outer = panel->GetComponent<Probe>();
    auto* inner = panel->FindChild("Body/Inner")->GetComponent<Probe>();
    EXPECT_EQ(outer->partner.get(), inner);
    EXPECT_EQ(outer->picture, panel->FindChild("Background")->GetComponent<Image>());
    ASSERT_EQ(outer->targets.size(), 3u);
    EXPECT_EQ(outer->targets[0].get(), panel->FindChild("Body"));
    EXPECT_EQ(outer->targets[2].get(), panel) << "an empty path is the object itself";
    EXPECT_EQ(inner->target.get(), panel->FindChild("Background"));
    EXPECT_EQ(inner->partner.get(), outer) << "a leading '/' starts at the template's root";
}

// The two failures have separate messages: target finds no object, while partner finds Child but
// no Probe on it. The place is a path into the JSON, with components counted from 0. count is
// still set, so one bad field does not stop the others.
TEST_F(TemplateTest, DanglingReferencesAreLoggedWithFileAndPlace) {
    files["Dangling"] = R"({
        "name": "Root",
        "components": [{"type": "Probe", "fields": {"target": "Nowhere", "partner": "Child", "count": 2}}],
        "children": [{"name": "Child"}]
    })";
    testsupport::LogCapture log;
    SceneObject* root = InstantiateTemplate("Dangling", nullptr);
    ASSERT_NE(root, nullptr) << "a broken reference leaves the field empty but keeps the object";
    auto* p = root->GetComponent<Probe>();
    EXPECT_FALSE(p->target);
    EXPECT_FALSE(p->partner);
    EXPECT_EQ(p->count, 2);
    EXPECT_TRUE(log.Has(LogLevel::Error,
                        "[Template] mem/Dangling.json at /components/0/fields/target: no object at "
                        "'Nowhere' from 'Root'"));
    EXPECT_TRUE(log.Has(
        LogLevel::Error,
        "[Template] mem/Dangling.json at /components/0/fields/partner: 'Child' has no Probe component"));
}

// Awake follows the state of the whole hierarchy, not the object's own flag: quiet is switched on
// itself but sits under a parent that is off. The fields are set at build time, so the late Awake
// still sees 5.
TEST_F(TemplateTest, ParentThatIsOffDefersAwakeButKeepsFields) {
    files["Quiet"] = R"({"components": [{"type": "Probe", "fields": {"count": 5}}]})";
    SceneObject* parent = SceneObject::Create("Off");
    parent->SetActive(false);
    SceneObject* quiet = InstantiateTemplate("Quiet", parent);
    auto* p = quiet->GetComponent<Probe>();
    EXPECT_EQ(p->awakeCalls, 0);
    EXPECT_TRUE(quiet->activeSelf());
    parent->SetActive(true);
    EXPECT_EQ(p->awakeCalls, 1);
    EXPECT_EQ(p->countSeenInAwake, 5);
}

// Two separate switches: active belongs to the object and enabled to the component. Activating the
// object must not enable the component.
TEST_F(TemplateTest, InactiveTemplateRootStaysOffWithoutAwake) {
    files["Sleeper"] = R"({"active": false, "components": [{"type": "Probe", "enabled": false}]})";
    SceneObject* sleeper = InstantiateTemplate("Sleeper", nullptr);
    EXPECT_FALSE(sleeper->activeSelf());
    EXPECT_EQ(sleeper->GetComponent<Probe>()->awakeCalls, 0);
    sleeper->SetActive(true);
    EXPECT_FALSE(sleeper->GetComponent<Probe>()->enabled());
}

// The use site is laid over the nested template: name, rect values and overrides replace what is
// there, extra children are added, and what is not mentioned stays. Override paths start at the
// nested root, so Text and Background mean children of the button.
TEST_F(TemplateTest, NestedTemplatesWithOverrides) {
    files["Parts/Button"] = R"({
        "name": "ButtonBase",
        "rect": {"sizeDelta": [300, 120]},
        "components": [{"type": "Image"}, {"type": "Button", "fields": {"targetGraphic": "Background"}}],
        "children": [
            {"name": "Background", "components": [{"type": "Image"}]},
            {"name": "Text", "components": [{"type": "Probe", "fields": {"title": "按钮", "target": "/ButtonBase"}}]}
        ]
    })";
    files["Dialog"] = R"({
        "name": "Dialog",
        "children": [
            {"template": "Parts/Button", "name": "okBtn", "rect": {"anchoredPosition": [0, -100]},
             "overrides": [{"path": "Text", "type": "Probe", "fields": {"title": "确定"}},
                           {"path": "Background", "active": false}],
             "children": [{"name": "Badge"}]},
            {"template": "Parts/Button"}
        ]
    })";
    SceneObject* dialog = InstantiateTemplate("Dialog", nullptr);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->childCount(), 2u);

    SceneObject* ok = dialog->GetChild(0);
    EXPECT_EQ(ok->name, "okBtn");
    EXPECT_EQ(ok->rect().sizeDelta, Vector2(300, 120)) << "the nested template's own values stay";
    EXPECT_EQ(ok->rect().anchoredPosition, Vector2(0, -100)) << "the user's values win";
    EXPECT_EQ(ok->GetComponent<Probe>(), nullptr);
    auto* okText = ok->FindChild("Text")->GetComponent<Probe>();
    EXPECT_EQ(okText->title, "确定");
    EXPECT_EQ(okText->target.get(), ok) << "the nested template's '/' is its own root, renamed or not";
    EXPECT_FALSE(ok->FindChild("Background")->activeSelf());
    EXPECT_NE(ok->FindChild("Badge"), nullptr);
    // The reference holds although the override has switched Background off.
    EXPECT_EQ(ok->GetComponent<Button>()->targetGraphic(),
              ok->FindChild("Background")->GetComponent<Image>());

    // The second use has no overrides. It shows that the changes made for okBtn went into that
    // instance and not into the cached template, which both uses share.
    SceneObject* plain = dialog->GetChild(1);
    EXPECT_EQ(plain->name, "ButtonBase");
    EXPECT_EQ(plain->FindChild("Text")->GetComponent<Probe>()->title, "按钮");
    EXPECT_TRUE(plain->FindChild("Background")->activeSelf());
    EXPECT_EQ(reads["Parts/Button"], 1) << "parsed once, cached";
}

TEST_F(TemplateTest, LoadCachesAndTemplateFieldsLoadTheirTemplates) {
    files["Tile"] = R"({"name": "Tile"})";
    files["Map"] = R"({"components": [{"type": "Probe", "fields": {"spawn": "Tile"}}]})";
    auto first = Template::Load("Map");
    auto second = Template::Load("Map");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(reads["Map"], 1);
    // Tile is in the cache before anything is instantiated, since loading Map also loads the
    // template its spawn field names.
    EXPECT_TRUE(TemplateCache::Contains("Tile"));

    SceneObject* map = Instantiate(first, nullptr);
    auto* p = map->GetComponent<Probe>();
    ASSERT_NE(p->spawn, nullptr);
    EXPECT_EQ(p->spawn, Template::Load("Tile"));
    SceneObject* tile = Instantiate(p->spawn, map);
    EXPECT_EQ(tile->Path(), "Map/Tile");

    // Clearing forces a new read of Map; pointers taken earlier keep their templates alive through
    // shared ownership.
    TemplateCache::Clear();
    Template::Load("Map");
    EXPECT_EQ(reads["Map"], 2);
}

TEST_F(TemplateTest, SpritesComeThroughTheResolver) {
    std::vector<std::string> asked;
    auto white = Sprite::Create(Texture::White());
    // The lambda holds references to locals of this test, so it must not be called after the body
    // ends; TearDown removes it.
    TemplateSprites::SetResolver([&](const SpriteRef& ref) -> std::shared_ptr<const Sprite> {
        asked.push_back(ref.atlas + "|" + ref.name);
        return ref.name == "missing" ? nullptr : white;
    });
    files["Pictures"] = R"({"components": [
        {"type": "Image", "fields": {"sprite": "UI/frame"}},
        {"type": "Probe", "fields": {"icon": {"atlas": "Item1", "sprite": "1-1-1"}}},
        {"type": "Probe", "fields": {"icon": "missing"}}
    ]})";
    testsupport::LogCapture log;
    SceneObject* root = InstantiateTemplate("Pictures", nullptr);
    // One request per field, in component order. A plain string leaves the atlas part empty, and
    // the object form fills both parts.
    EXPECT_EQ(asked, (std::vector<std::string>{"|UI/frame", "Item1|1-1-1", "|missing"}));
    EXPECT_EQ(root->GetComponent<Image>()->sprite, white);
    // GetComponent returns the first of the two Probes, the one whose icon can be found.
    EXPECT_EQ(root->GetComponent<Probe>()->icon, white);
    EXPECT_TRUE(
        log.Has(LogLevel::Error,
                "[Template] mem/Pictures.json at /components/2/fields/icon: cannot find sprite 'missing'"));
}

// Engine controls use the same field mechanism: an enum by name, a nested struct for colors, a
// list of structs for options and a path for fillRect, which starts at the Slider object.
TEST_F(TemplateTest, EngineControlsTakeTheirFields) {
    files["Controls"] = R"({
        "name": "Controls",
        "children": [
            {"name": "Slider", "components": [{"type": "Slider", "fields": {
                "minValue": 0, "maxValue": 10, "wholeNumbers": true, "value": 4, "fillRect": "Fill Area/Fill",
                "direction": "BottomToTop", "colors": {"pressedColor": "#00FF00FF"}}}],
             "children": [{"name": "Fill Area", "children": [{"name": "Fill", "components": [{"type": "Image"}]}]}]},
            {"name": "Dropdown", "components": [{"type": "Dropdown", "fields": {
                "options": [{"text": "苹果"}, {"text": "香蕉"}], "value": 1}}]}
        ]
    })";
    SceneObject* root = InstantiateTemplate("Controls", nullptr);
    ASSERT_NE(root, nullptr);
    auto* slider = root->FindChild("Slider")->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(slider->maxValue, 10);
    EXPECT_FLOAT_EQ(slider->value(), 4);
    EXPECT_EQ(slider->direction, Slider::Direction::BottomToTop);
    EXPECT_EQ(slider->fillRect.get(), root->FindChild("Slider/Fill Area/Fill"));
    EXPECT_EQ(slider->colors.pressedColor, (Color{0, 1, 0, 1}));
    auto* dropdown = root->FindChild("Dropdown")->GetComponent<Dropdown>();
    ASSERT_EQ(dropdown->options.size(), 2u);
    EXPECT_EQ(dropdown->options[1].text, "香蕉");
    EXPECT_EQ(dropdown->value(), 1);
}

// With several roots a leading '/' starts among the scene's roots, so Canvas can point to Camera,
// which is listed after it.
TEST_F(TemplateTest, SceneTemplateMakesTheSceneRoots) {
    files["Scenes/Two"] = R"({"roots": [
        {"name": "Canvas", "components": [{"type": "Probe", "fields": {"target": "/Camera"}}]},
        {"name": "Camera"}
    ]})";
    // The scene registry is static, so it is cleared before use and again at the end.
    SceneManager::ClearRegistry();
    SceneManager::Register("two", TemplateScene("Scenes/Two"));
    // Takes effect at once: the new scene is read below without a Step() in between.
    SceneManager::LoadScene("two");
    Scene& scene = SceneManager::GetActiveScene();
    EXPECT_EQ(scene.name(), "two");
    ASSERT_EQ(scene.roots().size(), 2u);
    SceneObject* canvas = scene.FindRoot("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetComponent<Probe>()->target.get(), scene.FindRoot("Camera"));
    SceneManager::ClearRegistry();
}

}  // namespace
