#pragma once

// Registers the driver's reports of play: "steps" (the in-level screen's six counters), "panels"
// (every panel in the UI layers: class, active, anchored position, layer), "game" (the game
// manager's state and the current level), "hint" (the solver hint) and "board" (the in-level
// board; the board scene replaces it with its own while it runs).
void RegisterPlayDriverState();
