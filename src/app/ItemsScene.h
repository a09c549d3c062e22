#pragma once

#include "engine/scene/Scene.h"

// Registers the component types the items scene names: the item pictures' and the scene's own
// controller. Safe to call more than once.
void RegisterItemsSceneComponents();
// The scene "items" (template "Scenes/items"): every item picture on the chapters' shelves, each
// at its tile shape with its id under it, on one screen.
engine::SceneBuilder ItemsSceneBuilder();
