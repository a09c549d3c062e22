#pragma once

// Registers every game component with the template registry and connects the game's services
// to each other (the board's win check to the level catalogue, the sound service to the
// player record). Runs once at start, before any scene or panel template loads.
void RegisterGameComponents();
