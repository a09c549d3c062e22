#pragma once

#include "board/TileData.h"

#include <cstdint>
#include <string>
#include <vector>

class LevelData;

// The longest side a board may have: the screen shows the board at 3 / side of a cell, the
// wrapped copies and the solver's packed layouts are sized for it.
inline constexpr std::int32_t MAX_BOARD_SIDE = 8;

// Why a board of width x height cannot be played (a side below 1 or above MAX_BOARD_SIDE), or the
// empty text when it can.
std::string FindBoardSizeProblem(std::int32_t width, std::int32_t height);

// The first reason a layout cannot stand on a width x height board (a type outside the four sizes, a
// repeated ID, a tile not wholly on the board, two tiles on one cell), or the empty text when it can.
// A two-cell tile across the wrap seam is a tile not wholly on the board.
std::string FindLayoutProblem(std::int32_t width, std::int32_t height, const std::vector<TileData>& tiles);

// The check every reader of a level makes before the level is played, solved or edited: the board
// size, then the initial layout, then the target layout. The empty text for a sound level.
std::string FindLevelProblem(const LevelData& level);
