/*
 * Finds scene objects by path or name and describes them as JSON. FindTarget searches the live
 * roots; DescribeObject reads one object's state and components, and DescribeTree repeats that
 * down the hierarchy. Objects waiting to be destroyed are left out of the name search, the root
 * list and the child lists.
 */
#include "engine/driver/DriverObjects.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/Dropdown.h"
#include "engine/ui/controls/InputField.h"
#include "engine/ui/controls/Selectable.h"
#include "engine/ui/controls/Slider.h"
#include "engine/ui/controls/Toggle.h"

namespace engine::driver {
namespace {

// Collects the roots into a list first, so the searches can go over them more than once and stop
// early.
std::vector<SceneObject*> LiveRoots() {
    std::vector<SceneObject*> roots;
    Runtime::Get().ForEachRoot([&](SceneObject* root) {
        if (!root->destroyPending()) roots.push_back(root);
    });
    return roots;
}

// Depth-first, parents before children, as the hierarchy lists them.
SceneObject* FindByName(SceneObject* object, std::string_view name, bool activeOnly) {
    // A rejected object takes its whole subtree with it: with activeOnly, an active child below an
    // inactive parent is not found in this pass.
    if (object->destroyPending() || (activeOnly && !object->activeSelf())) return nullptr;
    if (object->name == name) return object;
    for (const auto& child : object->children())
        if (SceneObject* found = FindByName(child.get(), name, activeOnly)) return found;
    return nullptr;
}

// Two decimals keep the output short: 12.3456 becomes 1234.56, rounds to 1235 and gives 12.35.
float Rounded(float value) {
    return std::round(value * 100) / 100;
}

}  // namespace

// A target with a slash is a path, anything else a name searched at every depth. In both forms an
// inactive object is returned only when no active match turned up. `error` is written only when
// the result is null.
SceneObject* FindTarget(std::string_view target, std::string& error) {
    if (target.empty()) {
        error = "empty target";
        return nullptr;
    }
    const auto roots = LiveRoots();
    SceneObject* inactiveMatch = nullptr;
    if (target.find('/') != std::string_view::npos) {
        // "Canvas/Top/Play" splits into root "Canvas" and rest "Top/Play". "Canvas/" leaves an
        // empty rest, which means the root itself.
        const size_t slash = target.find('/');
        const std::string_view rootName = target.substr(0, slash);
        const std::string_view rest = target.substr(slash + 1);
        for (SceneObject* root : roots) {
            if (root->name != rootName) continue;
            SceneObject* found = rest.empty() ? root : root->FindChild(rest);
            // Several roots may share a name, so a miss under one goes on to the next.
            if (!found) continue;
            if (found->activeInHierarchy()) return found;
            // Remembers the first inactive match but keeps looking, since a later root may hold an
            // active one.
            if (!inactiveMatch) inactiveMatch = found;
        }
        if (!inactiveMatch) error = "no object at path '" + std::string(target) + "'";
        return inactiveMatch;
    }
    // The active pass covers all roots before the second pass starts, so an active match under a
    // later root beats an inactive one under an earlier root.
    for (SceneObject* root : roots)
        if (SceneObject* found = FindByName(root, target, true)) return found;
    for (SceneObject* root : roots)
        if (SceneObject* found = FindByName(root, target, false)) return found;
    error = "no object named '" + std::string(target) + "'";
    return nullptr;
}

// World y grows upwards, so the top edge, y + height, becomes the screen y. With a screen height
// of 1920, y 100 and height 50 give 1920 - 150 = 1770.
Rect ScreenRect(const SceneObject& object, float screenHeight) {
    const Rect world = object.rect().WorldRect();
    return {world.x, screenHeight - (world.y + world.height), world.width, world.height};
}

// Clamping keeps each channel at two digits. Red 1, green 0.5, blue 0, alpha 1 gives "#FF8000FF",
// as 0.5 * 255 = 127.5 rounds to 128.
std::string ColorHex(Color color) {
    auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return fmt::format("#{:02X}{:02X}{:02X}{:02X}", channel(color.r), channel(color.g), channel(color.b),
                       channel(color.a));
}

// The keys up to "components", and "scale", are present for every object. Text, interactable,
// color, sprite and value appear only when the matching component exists, so a reader must allow
// for their absence.
Json DescribeObject(const SceneObject& object, float screenHeight) {
    Json j = Json::object();
    j["name"] = object.name;
    j["path"] = object.Path();
    j["activeSelf"] = object.activeSelf();
    j["activeInHierarchy"] = object.activeInHierarchy();
    const Rect r = ScreenRect(object, screenHeight);
    j["screenRect"] = Json::array({Rounded(r.x), Rounded(r.y), Rounded(r.width), Rounded(r.height)});
    Json components = Json::array();
    for (const auto& c : object.components())
        if (!c->destroyPending()) components.push_back(c->TypeName());
    j["components"] = std::move(components);

    if (auto* label = object.GetComponent<Label>()) j["text"] = label->text;
    if (auto* selectable = object.GetComponent<Selectable>()) j["interactable"] = selectable->interactable;
    if (auto* graphic = object.GetComponent<Graphic>()) j["color"] = ColorHex(graphic->color);
    // An image without a sprite reports null, which differs from the key missing on an object
    // without an image.
    if (auto* image = object.GetComponent<Image>())
        j["sprite"] = image->sprite ? Json(image->sprite->name) : Json();
    // What the control is set to, for the controls that hold a value.
    if (auto* slider = object.GetComponent<Slider>())
        j["value"] = slider->value();
    else if (auto* toggle = object.GetComponent<Toggle>())
        j["value"] = toggle->isOn();
    else if (auto* dropdown = object.GetComponent<Dropdown>())
        j["value"] = dropdown->value();
    else if (auto* input = object.GetComponent<InputField>())
        j["value"] = input->text();
    const Vector3 scale = object.rect().localScale;
    j["scale"] = Json::array({scale.x, scale.y, scale.z});
    return j;
}

Json DescribeTree(const SceneObject& object, float screenHeight, int depth) {
    Json j = DescribeObject(object, screenHeight);
    // At depth 0 the "children" key is left out altogether, while a leaf reached earlier gets an
    // empty array. A negative depth moves away from 0, so the recursion ends only at the leaves.
    if (depth == 0) return j;
    Json children = Json::array();
    for (const auto& child : object.children())
        if (!child->destroyPending()) children.push_back(DescribeTree(*child, screenHeight, depth - 1));
    j["children"] = std::move(children);
    return j;
}

}  // namespace engine::driver
