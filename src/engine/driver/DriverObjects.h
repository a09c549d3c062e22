#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace engine {

class SceneObject;

namespace driver {

using Json = nlohmann::ordered_json;

// An object named by a path from a scene root ("Canvas/Top/WinPanel/nextLevelBtn") or by its
// name alone; the first match in hierarchy order (the active scene's roots, then those that
// survive scene changes), preferring an active object. Null, with `error` set, when none matches.
SceneObject* FindTarget(std::string_view target, std::string& error);

// The object's rectangle in screen pixels with the origin at the top-left.
Rect ScreenRect(const SceneObject& object, float screenHeight);

// What find reports: name, path, active flags, screen rectangle, components and what the
// object's label, control, graphic and image show.
Json DescribeObject(const SceneObject& object, float screenHeight);
// The same with "children" down to `depth` levels (negative: all).
Json DescribeTree(const SceneObject& object, float screenHeight, int depth);

std::string ColorHex(Color color);

}  // namespace driver
}  // namespace engine
