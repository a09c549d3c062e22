/*
 * Keeps one reusable toast object and shows a line of text on it. Show finds or builds the object,
 * fills its label and sets the time left; Update counts that down and switches the object off
 * until the next Show. The calls share the reference in Live, so a new text overwrites the old one
 * instead of queueing.
 */
#include "core/Toast.h"

#include "core/UIMgr.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"

namespace {

// Reads empty once the object is destroyed, so the next Show builds another.
engine::Ref<Toast>& Live() {
    static engine::Ref<Toast> toast;
    return toast;
}

Toast* Make() {
    engine::SceneObject* layer = UIMgr::Instance()->GetLayerFather(E_UILayer::UpMostTop);
    if (!layer) return nullptr;
    engine::SceneObject* root = engine::SceneObject::Create("Toast", layer);
    engine::UIRect& rect = root->rect();
    rect.anchorMin = rect.anchorMax = {0.5f, 0};
    rect.pivot = {0.5f, 0};
    rect.anchoredPosition = {0, 320};
    rect.sizeDelta = {940, 150};
    auto* back = root->AddComponent<engine::Image>();
    back->color = engine::Color{0.16f, 0.11f, 0.07f, 0.86f};
    back->raycastTarget = false;
    engine::SceneObject* text = engine::SceneObject::Create("ToastText", root);
    text->rect().StretchToParent();
    // On stretched anchors this is relative to the parent: 940 by 150 less 60 by 20 leaves 880 by
    // 130.
    text->rect().sizeDelta = {-60, -20};
    auto* label = text->AddComponent<engine::Label>();
    label->fontSize = 40;
    label->color = engine::Color::White();
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->raycastTarget = false;
    return root->AddComponent<Toast>();
}

}  // namespace

void Toast::Show(const std::string& text, float seconds) {
    Toast* toast = Live().get();
    if (!toast) Live() = toast = Make();
    if (!toast) return;
    toast->gameObject()->SetActive(true);
    toast->gameObject()->SetAsLastSibling();
    if (engine::SceneObject* line = toast->gameObject()->FindChild("ToastText"))
        if (auto* label = line->GetComponent<engine::Label>()) label->text = text;
    // Restarts the countdown; time left from an earlier line is not added.
    toast->left_ = seconds;
}

std::string Toast::Showing() {
    Toast* toast = Live().get();
    if (!toast || !toast->gameObject()->activeInHierarchy()) return {};
    engine::SceneObject* line = toast->gameObject()->FindChild("ToastText");
    auto* label = line ? line->GetComponent<engine::Label>() : nullptr;
    return label ? label->text : std::string();
}

void Toast::Update() {
    // Unscaled, so the toast still goes away while game time is paused.
    left_ -= engine::Time::unscaledDeltaTime();
    if (left_ <= 0) gameObject()->SetActive(false);
}
