#pragma once

#include <string>
#include <vector>

// Registers every scene of the game in build order.
void RegisterGameScenes();
std::vector<std::string> GameSceneNames();
