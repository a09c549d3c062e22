#pragma once

// Registers the board's component types (TileMap, Tile, TileDragManager, TargetMapManager,
// TileCyclicManager, TileDragOperations) with their template fields. Call once at start, before
// any board template is loaded.
void RegisterBoardComponents();
