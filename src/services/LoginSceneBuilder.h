#pragma once

#include "engine/scene/Scene.h"

// The login scene, the first of the build order: the UI manager's root (camera, canvas with the
// System layer for the platform's card, event system), then the scene template "Scenes/login".
engine::SceneBuilder LoginSceneBuilder();
