#pragma once

#include <nlohmann/json.hpp>

class TargetMapManager;
class TileMap;

// The driver's report of a board: size, scale, cell, the real tiles' records, the wrapped copies
// alive, the drag state, whether it matches its target now, and the move and drag-end counts the
// caller kept.
nlohmann::ordered_json DescribeBoard(const TileMap* map, const TargetMapManager* target, int mapMoves,
                                     int dragEnds);
