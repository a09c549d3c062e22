/*
 * Keeps a chosen index into the options, mirrors it in the caption, and opens a list to pick from.
 * Show activates the template panel, builds one row per option and moves the panel to the root
 * canvas above a full-size blocker. A click on a row goes through ChooseItem, one on the blocker
 * straight to Hide, which removes rows and blocker and puts the panel back. expanded_ and lifted_
 * record how far this has gone, so closing undoes only what was done.
 */
#include "engine/ui/controls/Dropdown.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/ScrollView.h"

namespace engine {
namespace {

constexpr float kItemPadding = 20;

// Whether the object is on its way out: a destroy asked for it or for an ancestor.
bool BeingDestroyed(const SceneObject* object) {
    for (const SceneObject* o = object; o; o = o->parent())
        if (o->destroyPending()) return true;
    return false;
}

// A divisor near zero yields 1 instead of an infinite scale or size.
float SafeRatio(float a, float b) {
    return std::abs(b) < 1e-6f ? 1 : a / b;
}

}  // namespace

// Adding options sends no change event and adds no rows to a list that is already open.
void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& text : texts) options.push_back({text, nullptr});
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::Set(int value, bool notify) {
    if (options.empty()) return;
    // Clamping comes before the comparison: with three options, 99 becomes 2, and nothing happens
    // if 2 is already chosen.
    value = std::clamp(value, 0, static_cast<int>(options.size()) - 1);
    if (value == value_) return;
    value_ = value;
    // The caption is updated first, so listeners already see the new text.
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
    // The options may have shrunk since the value was set, so it is pulled back into range before
    // indexing, without notifying anyone.
    if (!options.empty()) value_ = std::clamp(value_, 0, static_cast<int>(options.size()) - 1);
    const OptionData* shown = options.empty() ? nullptr : &options[static_cast<size_t>(value_)];
    if (Label* caption = captionText.get()) caption->text = shown ? shown->text : std::string();
    if (Image* picture = captionImage.get()) {
        picture->sprite = shown ? shown->image : nullptr;
        picture->SetEnabled(picture->sprite != nullptr);
    }
}

std::vector<SceneObject*> Dropdown::items() const {
    std::vector<SceneObject*> live;
    for (const auto& item : items_)
        if (item) live.push_back(item.get());
    return live;
}

void Dropdown::Show() {
    if (expanded_ || !IsInteractable()) return;
    SceneObject* panel = templateObject.get();
    if (!panel) {
        Log::Warning("Dropdown {0} has no template for its list", gameObject()->name);
        return;
    }
    expanded_ = true;
    panel->SetActive(true);
    SceneObject* container = itemContainer.get();
    // Rows go into the explicit container, else the scroll view's content, else the panel itself.
    if (!container) {
        auto* scroll = panel->GetComponentInChildren<ScrollView>(true);
        container = scroll && scroll->content ? scroll->content.get() : panel;
    }
    for (size_t i = 0; i < options.size(); ++i) BuildItem(static_cast<int>(i), container);
    // The content grows to hold all rows, 5 of height 40 making 200; a panel used as container
    // keeps its own height.
    if (container != panel)
        container->rect().SetSizeWithCurrentAnchors(UIRect::Axis::Vertical, itemHeight * options.size());
    // Comes last, so the finished rows travel along as the panel's descendants.
    LiftAboveCanvas(panel);
}

void Dropdown::Hide() {
    if (!expanded_) return;
    // Cleared first, so a nested call to Hide returns at once.
    expanded_ = false;
    for (auto& item : items_) {
        if (!item) continue;
        // Switched off first, so the row is inactive even while its destruction is pending.
        item->SetActive(false);
        Destroy(item.get());
    }
    items_.clear();
    if (SceneObject* blocker = blocker_.get()) {
        blocker->SetActive(false);
        Destroy(blocker);
    }
    blocker_.reset();
    if (SceneObject* panel = templateObject.get()) {
        PutBack(panel);
        panel->SetActive(false);
    }
}

void Dropdown::BuildItem(int index, SceneObject* container) {
    const OptionData& option = options[static_cast<size_t>(index)];
    SceneObject* item = SceneObject::Create(fmt::format("Item {0}: {1}", index, option.text), container);
    UIRect& r = item->rect();
    // Rows span the container's width and hang from its top edge: at height 40, row 2 sits at y =
    // -80.
    r.anchorMin = {0, 1};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 1};
    r.sizeDelta = {0, itemHeight};
    r.anchoredPosition = {0, -itemHeight * static_cast<float>(index)};
    auto* background = item->AddComponent<Image>();
    // Compared once, while building; a value changed with the list open does not recolour the
    // rows.
    background->color = index == value_ ? chosenItemColor : itemColor;
    auto* button = item->AddComponent<Button>();
    button->SetTargetGraphic(background);

    float textLeft = kItemPadding;
    if (option.image) {
        SceneObject* icon = SceneObject::Create("Item Image", item);
        // A row 50 high gets a 30-wide icon, which moves the text's left edge to 20 + 30 + 20 =
        // 70. Rows lower than the padding get a zero-size icon.
        const float side = std::max(0.0f, itemHeight - kItemPadding);
        UIRect& ir = icon->rect();
        ir.anchorMin = ir.anchorMax = {0, 0.5f};
        ir.pivot = {0, 0.5f};
        ir.sizeDelta = {side, side};
        ir.anchoredPosition = {kItemPadding, 0};
        auto* picture = icon->AddComponent<Image>();
        picture->sprite = option.image;
        picture->preserveAspect = true;
        picture->raycastTarget = false;
        textLeft = 2 * kItemPadding + side;
    }

    SceneObject* text = SceneObject::Create("Item Label", item);
    UIRect& tr = text->rect();
    tr.anchorMin = {0, 0};
    tr.anchorMax = {1, 1};
    // The text fills the row less its margins, and the shift makes up for their difference. For
    // margins 70 and 20 in a 400-wide row, the width is 310 and the centre moves right by 25.
    tr.sizeDelta = {-(textLeft + kItemPadding), 0};
    tr.anchoredPosition = {(textLeft - kItemPadding) / 2, 0};
    auto* label = text->AddComponent<Label>();
    label->text = option.text;
    label->raycastTarget = false;
    label->wrap = false;
    label->alignment = TextAnchor::MiddleLeft;
    label->color = Color::Black();
    if (const Label* style = itemText.get()) {
        label->fontSize = style->fontSize;
        label->bold = style->bold;
        label->color = style->color;
        label->alignment = style->alignment;
    }

    // The listener holds a Ref, not a bare this, and checks it before use, so a click after the
    // dropdown is gone does nothing.
    button->onClick.AddListener([self = Ref<Dropdown>(this), index] {
        if (self) self->ChooseItem(index);
    });
    items_.emplace_back(item);
}

void Dropdown::ChooseItem(int index) {
    // The list closes even when the option picked was already the chosen one.
    SetValue(index);
    Hide();
}

void Dropdown::LiftAboveCanvas(SceneObject* panel) {
    Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    // Without a canvas the panel opens in place, with no blocker, and lifted_ stays false.
    if (!canvas) return;
    SceneObject* root = canvas->rootCanvas()->gameObject();

    // An invisible button over the whole canvas: a click beside the list lands here and closes it.
    SceneObject* blocker = SceneObject::Create("Blocker", root);
    blocker->rect().StretchToParent();
    blocker->AddComponent<Image>()->color = Color::Clear();
    auto* closer = blocker->AddComponent<Button>();
    closer->transition = Transition::None;
    closer->onClick.AddListener([self = Ref<Dropdown>(this)] {
        if (self) self->Hide();
    });
    blocker_ = blocker;

    UIRect& r = panel->rect();
    // Place and world geometry must be read before SetParent, since both depend on the old parent.
    saved_ = {panel->parent(), panel->GetSiblingIndex(), r.anchorMin, r.anchorMax,
              r.pivot,         r.anchoredPosition,       r.sizeDelta, r.localScale};
    const Rect world = r.WorldRect();
    const Vector3 scale = r.lossyScale();
    const Vector3 pivotAt = r.position();
    panel->SetParent(root);
    // Puts the panel after the blocker among the siblings, so the blocker does not cover it.
    panel->SetAsLastSibling();
    const Vector3 rootScale = root->rect().lossyScale();
    // Keeps the overall scale: a panel at 2 under a root at 2 gets a local scale of 1.
    r.localScale = {SafeRatio(scale.x, rootScale.x), SafeRatio(scale.y, rootScale.y), r.localScale.z};
    r.anchorMin = r.anchorMax = {0.5f, 0.5f};
    // With the anchors on one point, sizeDelta is the size itself: 600 world units at scale 2 give
    // 300. The scale's sign is dropped because WorldRect sizes are not negative.
    r.sizeDelta = {SafeRatio(world.width, std::abs(scale.x)), SafeRatio(world.height, std::abs(scale.y))};
    // Must follow the anchor change, because the anchored position is derived from the anchors.
    r.SetPosition(pivotAt);
    lifted_ = true;
}

void Dropdown::PutBack(SceneObject* panel) {
    if (!lifted_) return;
    lifted_ = false;
    SceneObject* parent = saved_.parent.get();
    // If the old parent is gone, the panel stays under the root.
    if (!parent) return;
    panel->SetParent(parent);
    // The index counts among the parent's children, so it is set after the move; the saved layout
    // then overwrites the lifted one.
    panel->SetSiblingIndex(saved_.siblingIndex);
    UIRect& r = panel->rect();
    r.anchorMin = saved_.anchorMin;
    r.anchorMax = saved_.anchorMax;
    r.pivot = saved_.pivot;
    r.anchoredPosition = saved_.anchoredPosition;
    r.sizeDelta = saved_.sizeDelta;
    r.localScale = saved_.localScale;
}

void Dropdown::OnPointerClick(PointerEventData& data) {
    if (data.button != 0 || !IsInteractable()) return;
    expanded_ ? Hide() : Show();
}

void Dropdown::Start() {
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    // During destruction the panel is not moved back into a dying hierarchy; OnDestroy clears up
    // instead.
    if (!BeingDestroyed(gameObject())) Hide();
}

void Dropdown::OnDestroy() {
    if (!expanded_) return;
    // The lifted list and the blocker live elsewhere on the canvas: they go with this control.
    expanded_ = false;
    // Only the references are dropped; rows inside the panel go with it.
    items_.clear();
    if (SceneObject* blocker = blocker_.get(); blocker && !blocker->destroyPending()) Destroy(blocker);
    // A panel that was not lifted is left alone, as is one already going with an ancestor.
    if (SceneObject* panel = templateObject.get(); panel && lifted_ && !BeingDestroyed(panel)) Destroy(panel);
    blocker_.reset();
}

}  // namespace engine
