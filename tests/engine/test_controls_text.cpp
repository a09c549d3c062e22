/*
 * Exercises an input field and a dropdown inside a small running scene, together with the bridge
 * that turns a browser text box into key and text events. Each fixture builds its objects in
 * SetUp, attaches listeners that record the change events, and steps one frame before the test
 * body runs. Keyboard input is queued and takes effect in the next frame, while focus changes and
 * clicks are direct handler calls that are checked at once or after a further step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/Dropdown.h"
#include "engine/ui/controls/InputField.h"
#include "engine/ui/controls/TextEntryBridge.h"
#include "engine/ui/controls/TextInput.h"
#include "engine/ui/controls/Utf8.h"
#include "support/TestRuntime.h"

using namespace engine;

namespace {

// The hooks installed in SetUp capture nothing, so they count in globals. Globals outlive a test,
// which is why SetUp zeroes them.
int g_textInputStarts = 0;
int g_textInputStops = 0;

// --- InputField ------------------------------------------------------------------------------

struct InputFieldTest : ::testing::Test {
    void SetUp() override {
        g_textInputStarts = g_textInputStops = 0;
        TextInput::SetHooks([] { ++g_textInputStarts; }, [] { ++g_textInputStops; });
        auto* root = SceneObject::Create("Input");
        root->AddComponent<Image>();
        field = root->AddComponent<InputField>();
        auto* text = SceneObject::Create("Text", root)->AddComponent<Label>();
        auto* hint = SceneObject::Create("Placeholder", root)->AddComponent<Label>();
        hint->text = "请输入";
        field->textComponent = text;
        field->placeholder = hint;
        field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
        rt.Step();
    }
    // The hooks are set through a static call and would stay in place after the fixture is gone.
    void TearDown() override { TextInput::SetHooks(nullptr, nullptr); }

    // The whole string travels in one event and one frame, so a call that alters the field adds a
    // single entry to changes, however many characters it carries.
    void Type(const std::string& text) {
        InputEvent e;
        e.kind = InputEvent::Kind::Text;
        e.text = text;
        rt->input().Queue(e);
        rt.Step();
    }
    // Down and up are both queued before the step, so the key goes down and comes up within one
    // frame and is not held into the next.
    void Press(KeyCode key) {
        InputEvent e;
        e.kind = InputEvent::Kind::Key;
        e.key = key;
        e.down = true;
        rt->input().Queue(e);
        e.down = false;
        rt->input().Queue(e);
        rt.Step();
    }

    testing_support::TestRuntime rt;
    // Belongs to its scene object; the fixture only looks at it.
    InputField* field = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> ends;
};

TEST_F(InputFieldTest, TypingEditingAndReturnEndTheEdit) {
    Type("ignored");
    EXPECT_EQ(field->text(), "") << "no typing without focus";
    field->OnSelect();
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(TextInput::active());
    EXPECT_EQ(g_textInputStarts, 1);

    Type("你好");
    Type("ab");
    Press(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "你好a");
    // From "你好a", Home and Right put the caret at 1, so the tag goes in after 你 and leaves the
    // caret at 4. End then moves it to 6, and Backspace removes the a.
    Press(KeyCode::Home);
    Press(KeyCode::Right);
    Type("<b>");
    Press(KeyCode::End);
    Press(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "你<b>好");
    // The caret counts characters, not bytes: 你, <, b, > and 好 make 5, although they take 9 bytes
    // in UTF-8.
    EXPECT_EQ(field->caretPosition(), 5);
    Label* label = field->textComponent.get();
    EXPECT_EQ(label->text, "你<b>好");
    EXPECT_FALSE(label->richText) << "typed text shows as typed";
    EXPECT_FALSE(field->placeholder->enabled());

    Press(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(TextInput::active());
    EXPECT_EQ(g_textInputStops, 1);
    EXPECT_EQ(ends, (std::vector<std::string>{"你<b>好"}));
    // Only edits are listed. Home, Right and End add nothing, nor does Return, which reports
    // through onEndEdit instead.
    EXPECT_EQ(changes, (std::vector<std::string>{"你好", "你好ab", "你好a", "你<b>好a", "你<b>好"}));
    Type("zz");
    EXPECT_EQ(field->text(), "你<b>好");

    // This second edit changes no text, yet ending it still sends onEndEdit.
    field->OnSelect();
    Press(KeyCode::KeypadEnter);
    EXPECT_EQ(ends.size(), 2u) << "keypad Enter ends the edit too";
}

// Each case runs twice, once as typed text and once through SetText, because both ways in must
// apply the same filter.
TEST_F(InputFieldTest, ContentTypeAndLimitFilterTypedAndSetText) {
    using CT = InputField::ContentType;
    struct Case {
        CT type;
        int limit;
        std::string typed;
        std::string expected;
    };
    // A limit of 0 means no limit; otherwise it counts characters, so 2 keeps both of 苹果. A minus
    // is kept only at the front and a second decimal point is dropped, and sign and point count
    // towards the limit: "3.14" is four characters. The literal with \x01 is split because the c
    // after it is a hex digit and would be read as part of the escape.
    const Case cases[] = {
        {CT::Standard, 3, "abcdef", "abc"},
        {CT::Standard, 2, "苹果香蕉", "苹果"},
        {CT::Standard, 0,
         "a\tb\x01"
         "c\n",
         "abc"},
        {CT::Standard, 0, "\xff\xfeok\xe4\xbd", "ok"},  // broken UTF-8 bytes are dropped
        {CT::IntegerNumber, 0, "-12a.3-", "-123"},
        {CT::IntegerNumber, 0, "5-5", "55"},
        {CT::DecimalNumber, 0, "-1.2.3x", "-1.23"},
        {CT::DecimalNumber, 4, "3.14159", "3.14"},
    };
    field->OnSelect();
    for (const Case& c : cases) {
        // Empties the field before the type and limit change, so nothing is left over from the
        // previous case for the typed text to join.
        field->SetTextWithoutNotify("");
        field->contentType = c.type;
        field->characterLimit = c.limit;
        Type(c.typed);
        EXPECT_EQ(field->text(), c.expected) << "typed " << c.typed;
        field->SetText(c.typed);
        EXPECT_EQ(field->text(), c.expected) << "set " << c.typed;
    }
    // Inserting at the front would give "7-12", which is no integer, so the digit is dropped even
    // though digits are allowed elsewhere.
    field->contentType = CT::IntegerNumber;
    field->characterLimit = 0;
    field->SetText("-12");
    Press(KeyCode::Home);
    Type("7");
    EXPECT_EQ(field->text(), "-12") << "nothing goes in front of the sign";
}

// Covers the three ways out of an edit other than Return: Escape, deselection and loss of
// interactable.
TEST_F(InputFieldTest, EscapeRestoresAndLosingFocusEnds) {
    field->SetText("原来");
    // Forgets whatever SetText reported, so the list below holds only the edit and its undoing.
    changes.clear();
    field->OnSelect();
    Type("改");
    // Escape goes back to the text the field had when it took focus, and the restored text is
    // reported as a change of its own.
    Press(KeyCode::Escape);
    EXPECT_EQ(field->text(), "原来");
    EXPECT_EQ(changes, (std::vector<std::string>{"原来改", "原来"}));

    field->OnSelect();
    Type("X");
    field->OnDeselect();
    EXPECT_FALSE(field->isFocused());
    field->OnSelect();
    field->interactable = false;
    // The field is given a frame to notice the switched-off flag before its focus is checked.
    rt.Step();
    EXPECT_FALSE(field->isFocused()) << "switching interactable off ends the edit";
    // One entry for each edit that ended: Escape with the restored text, deselection with the X
    // kept, and the third with the same text because nothing was typed in it.
    EXPECT_EQ(ends, (std::vector<std::string>{"原来", "原来X", "原来X"}));
    field->OnSelect();
    EXPECT_FALSE(field->isFocused()) << "a field that is not interactable takes no focus";
}

TEST_F(InputFieldTest, CaretShowsWhileFocusedAndBlinks) {
    // With left alignment the text starts at the label's left edge, so the caret after "ab" is
    // expected at that edge plus the width of "ab".
    field->textComponent->alignment = TextAnchor::MiddleLeft;
    field->OnSelect();
    Type("ab");
    auto* caret = field->textComponent->gameObject()->FindChild("Caret");
    ASSERT_NE(caret, nullptr);
    auto* bar = caret->GetComponent<Graphic>();
    EXPECT_TRUE(bar->enabled());
    const float left = field->textComponent->gameObject()->rect().WorldRect().xMin();
    EXPECT_NEAR(caret->rect().WorldRect().center().x, left + field->textComponent->MeasureWidth("ab"), 0.5f);
    rt.Step(40);  // 0.67 s of a 1.18 s blink: off
    EXPECT_FALSE(bar->enabled());
    field->OnDeselect();
    // A caret that went on blinking would be lit again here: 80 frames are 1.33 s, about 0.15 s
    // into the second blink.
    rt.Step(40);
    EXPECT_FALSE(bar->enabled());
}

// A browser's text box over the field reports its whole value; the field must end up with the
// same text and caret through keys and text alone, whatever the box did in between.
TEST_F(InputFieldTest, BoxEditsReachTheFieldAsKeysAndText) {
    // Carets count characters here too, so the end of "shop中文" is 6. In the case with "ace" twice,
    // the second entry moves only the caret.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> values;  // the box's value and caret, in turn
        std::string expected;
    };
    const Case cases[] = {
        {"typed at the end", {{"a", 1}, {"ab", 2}, {"abc", 3}}, "abc"},
        {"backspaces", {{"abcd", 4}, {"abc", 3}, {"ab", 2}}, "ab"},
        {"IME commit", {{"shop", 4}, {"shop中文", 6}}, "shop中文"},
        {"autocorrect replaces a word", {{"teh", 3}, {"the ", 4}}, "the "},
        {"typed in the middle", {{"ace", 3}, {"ace", 1}, {"abce", 2}}, "abce"},
        {"deleted in the middle", {{"abcde", 5}, {"abde", 2}}, "abde"},
        {"cleared", {{"abc", 3}, {"", 0}}, ""},
        {"repeated letters", {{"aa", 2}, {"aaa", 3}, {"aa", 2}}, "aa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->SetTextWithoutNotify("");
        field->OnSelect();
        TextEntryBridge bridge;
        // The bridge must start from the same empty text as the field, since it works out what to
        // send from what it believes the field holds.
        bridge.Reset(U"");
        for (const auto& [value, caret] : c.values) {
            bridge.BoxChanged(utf8::Decode(value), static_cast<size_t>(caret));
            // An edit may need several frames, for example to move the caret before deleting. The
            // bridge is told the field's real caret and length each time, and the bound of 40
            // makes a bridge that never settles fail the idle check instead of hanging the test.
            for (int frame = 0; frame < 40 && !bridge.idle(); ++frame) {
                bridge.Feed(rt->input(), static_cast<size_t>(field->caretPosition()),
                            utf8::Decode(field->text()).size());
                rt.Step();
            }
            EXPECT_TRUE(bridge.idle());
            EXPECT_EQ(field->text(), value);
            EXPECT_EQ(field->caretPosition(), caret);
        }
        EXPECT_EQ(field->text(), c.expected);
        // Return passes through the bridge as well. It has to end the edit, since the next case
        // begins with a new OnSelect.
        bridge.Press(KeyCode::Return);
        bridge.Feed(rt->input(), static_cast<size_t>(field->caretPosition()), c.expected.size());
        rt.Step();
        EXPECT_FALSE(field->isFocused()) << "Return ends the edit";
    }
}

// --- Dropdown --------------------------------------------------------------------------------

struct DropdownTest : ::testing::Test {
    void SetUp() override {
        canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        auto* panel = SceneObject::Create("Panel", canvas);
        // A scale other than 1 between canvas and dropdown, so moving the list out of the panel
        // would change its size on screen if nothing made up for it.
        panel->rect().localScale = {2, 2, 1};
        auto* root = SceneObject::Create("Dropdown", panel);
        root->rect().sizeDelta = {300, 80};
        root->AddComponent<Image>();
        dropdown = root->AddComponent<Dropdown>();
        auto* caption = SceneObject::Create("Label", root)->AddComponent<Label>();
        dropdown->captionText = caption;
        auto* list = SceneObject::Create("Template", root);
        list->rect().sizeDelta = {300, 400};
        // Half the dropdown's height plus half the list's, 40 + 200, puts the list directly below
        // the dropdown.
        list->rect().anchoredPosition = {0, -240};
        list->AddComponent<Image>();
        list->SetActive(false);
        dropdown->templateObject = list;
        dropdown->AddOptions({"苹果", "香蕉", "橙子"});
        // Attached after the options are filled in, so values starts with the first choice a test
        // makes.
        dropdown->onValueChanged.AddListener([this](int v) { values.push_back(v); });
        rt.Step();
    }
    // Calls the item's click handler directly, without going through pointer input. The dropdown
    // must be open, as the items are built for the open list.
    void ClickItem(int index) {
        PointerEventData data;
        dropdown->items().at(index)->GetComponent<Button>()->OnPointerClick(data);
    }

    testing_support::TestRuntime rt;
    SceneObject* canvas = nullptr;
    Dropdown* dropdown = nullptr;
    std::vector<int> values;
};

TEST_F(DropdownTest, ChoosingAnItemSetsTheValueAndCloses) {
    EXPECT_EQ(dropdown->captionText->text, "苹果");
    SceneObject* list = dropdown->templateObject.get();
    // Measured while the list still sits under the scaled panel, to compare with its place once it
    // hangs under the canvas.
    const Rect before = list->rect().WorldRect();
    PointerEventData data;
    dropdown->OnPointerClick(data);
    ASSERT_TRUE(dropdown->isExpanded());
    EXPECT_TRUE(list->activeInHierarchy());
    EXPECT_EQ(list->parent(), canvas) << "the list is lifted to the front of the canvas";
    EXPECT_EQ(list->GetSiblingIndex(), static_cast<int>(canvas->childCount()) - 1);
    const Rect lifted = list->rect().WorldRect();
    EXPECT_NEAR(lifted.x, before.x, 0.01f);
    EXPECT_NEAR(lifted.y, before.y, 0.01f);
    EXPECT_NEAR(lifted.width, before.width, 0.01f);
    EXPECT_NEAR(lifted.height, before.height, 0.01f);
    ASSERT_EQ(dropdown->items().size(), 3u);
    EXPECT_EQ(dropdown->items()[1]->name, "Item 1: 香蕉");
    EXPECT_EQ(dropdown->items()[1]->GetComponentInChildren<Label>()->text, "香蕉");

    ClickItem(1);
    EXPECT_EQ(dropdown->value(), 1);
    EXPECT_EQ(values, (std::vector<int>{1}));
    EXPECT_EQ(dropdown->captionText->text, "香蕉");
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_FALSE(list->activeSelf());
    EXPECT_EQ(list->parent(), dropdown->gameObject()) << "the list goes back where it was";
    EXPECT_EQ(list->rect().anchoredPosition, (Vector2{0, -240}));
    // The items and the blocker are looked for only after a frame has passed, not straight after
    // the click.
    rt.Step();
    EXPECT_EQ(list->childCount(), 0u) << "the items are gone";
    EXPECT_EQ(canvas->FindChild("Blocker"), nullptr);
}

TEST_F(DropdownTest, ClickingOutsideClosesWithoutChange) {
    dropdown->Show();
    // The blocker is an object of its own under the canvas that exists while the list is open;
    // clicking its button stands for a click outside the list.
    SceneObject* blocker = canvas->FindChild("Blocker");
    ASSERT_NE(blocker, nullptr);
    EXPECT_LT(blocker->GetSiblingIndex(), dropdown->templateObject->GetSiblingIndex())
        << "the blocker lies under the list and over the rest";
    PointerEventData data;
    blocker->GetComponent<Button>()->OnPointerClick(data);
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_TRUE(values.empty());
}

TEST_F(DropdownTest, OptionsModel) {
    // Three options give the indexes 0 to 2, so 7 becomes 2, and it is the clamped 2 that
    // listeners receive.
    dropdown->SetValue(7);
    EXPECT_EQ(dropdown->value(), 2) << "clamped to the options";
    dropdown->SetValue(2);
    EXPECT_EQ(values, (std::vector<int>{2})) << "the same value again sends nothing";
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->captionText->text, "");
    // With no options left there is nothing to clamp to, and the value stays at 0.
    dropdown->SetValue(1);
    EXPECT_EQ(dropdown->value(), 0);

    auto* icon = SceneObject::Create("Icon", dropdown->gameObject())->AddComponent<Image>();
    dropdown->captionImage = icon;
    auto sprite = Sprite::Create(Texture::White());
    // The value is 0 at this point, so the first new option shows in the caption at once, without
    // a SetValue call.
    dropdown->AddOptions(std::vector<Dropdown::OptionData>{{"有图", sprite}, {"无图", nullptr}});
    EXPECT_EQ(icon->sprite, sprite);
    EXPECT_TRUE(icon->enabled());
    dropdown->SetValueWithoutNotify(1);
    EXPECT_FALSE(icon->enabled()) << "an option without an image hides the caption image";
    // The single entry is still the 2 from the clamped call; clearing, adding and the silent
    // setter sent nothing.
    EXPECT_EQ(values.size(), 1u);
}

TEST_F(DropdownTest, DestroyedWhileOpenTakesItsListAlong) {
    dropdown->Show();
    // The open list hangs under the canvas, so it does not go down with the dropdown's own
    // children. A Ref turns false once its object is destroyed, where a raw pointer would dangle.
    Ref<SceneObject> list = dropdown->templateObject.get();
    Destroy(dropdown->gameObject());
    rt.Step();
    EXPECT_FALSE(list);
    EXPECT_EQ(canvas->FindChild("Blocker"), nullptr);
}

}  // namespace
