#pragma once

#include "board/BoardModel.h"
#include "board/BoardMove.h"
#include "levelgen/SeededRandom.h"

#include <cstdint>
#include <vector>

// Plays `moves` random allowed moves on the board, as a player could, and returns them. Each move slides
// a band that carries a tile by a distance other than 0, never the band the move before slid (that would
// merge into one move), and never back to a layout seen earlier in the scramble. Stops early when no
// such move is left.
std::vector<BoardMove> Scramble(BoardModel& board, std::int32_t moves, SeededRandom& random);
