#pragma once

#include <string>

#include "engine/scene/Scene.h"

namespace engine {

// A scene made from a template: its roots become the scene's roots.
//   SceneManager::Register("gallery", TemplateScene("Scenes/gallery"));
SceneBuilder TemplateScene(std::string templateName);

}  // namespace engine
