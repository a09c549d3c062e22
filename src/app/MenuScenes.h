#pragma once

#include <string>
#include <vector>

// Development scenes that show one menu panel of the "ui" bundle on its own, the way the game's
// UI manager shows it: "menu-main", "menu-levels", "menu-settings", "menu-shop". Panels that
// switch to another main screen log that the game manager is not there.
void RegisterMenuScenes();
std::vector<std::string> MenuSceneNames();
