#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which lines a move slides: rows move sideways (X changes), columns move up and down (Y changes).
enum class BoardAxis : std::int32_t {
    Row = 0,
    Column = 1,
};

// One step of play: the band through `line` shifted by `distance` cells. A positive distance moves a
// row band to the right (X grows) and a column band up (Y grows).
struct BoardMove {
    BoardAxis axis = BoardAxis::Row;
    std::int32_t line = 0;
    std::int32_t distance = 0;

    BoardMove Inverse() const { return {axis, line, -distance}; }

    bool operator==(const BoardMove& other) const = default;
};

// "R{row}{+|-}{d}" or "C{col}{+|-}{d}", e.g. "R1+2", "C0-1".
std::string FormatBoardMove(const BoardMove& move);
// The moves separated by single blanks; the empty text for no moves.
std::string FormatBoardMoves(const std::vector<BoardMove>& moves);

// Reads the text FormatBoardMove writes. Nothing for anything else, a zero distance included.
std::optional<BoardMove> ParseBoardMove(std::string_view text);
// Moves separated by blanks or commas. Nothing when any of them does not read.
std::optional<std::vector<BoardMove>> ParseBoardMoves(std::string_view text);
