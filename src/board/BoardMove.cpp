/*
 * Turns moves into short text and back. Writing joins the axis letter, the line, a sign and the
 * distance; reading splits a token at its sign and passes both digit runs to one strict number
 * reader. The list reader cuts the text into tokens and gives up at the first that fails, so no
 * partial list is returned.
 */
#include "board/BoardMove.h"

#include <charconv>
#include <cstdlib>

namespace {

// The digit check comes first because from_chars would take a leading minus: without it "R1+-2"
// would read as a move. A value too large for 32 bits gives nothing.
std::optional<std::int32_t> ParseCount(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string FormatBoardMove(const BoardMove& move) {
    std::string text(1, move.axis == BoardAxis::Row ? 'R' : 'C');
    text += std::to_string(move.line);
    text += move.distance < 0 ? '-' : '+';
    // Widened before abs because the lowest 32-bit value has no positive counterpart in 32 bits.
    text += std::to_string(std::abs(static_cast<std::int64_t>(move.distance)));
    return text;
}

std::string FormatBoardMoves(const std::vector<BoardMove>& moves) {
    std::string text;
    for (const BoardMove& move : moves) {
        if (!text.empty()) text += ' ';
        text += FormatBoardMove(move);
    }
    return text;
}

std::optional<BoardMove> ParseBoardMove(std::string_view text) {
    if (text.size() < 4) return std::nullopt;
    BoardMove move;
    if (text[0] == 'R') {
        move.axis = BoardAxis::Row;
    } else if (text[0] == 'C') {
        move.axis = BoardAxis::Column;
    } else {
        return std::nullopt;
    }
    // The first sign after the letter ends the line number: "C0-1" splits at index 2 into "0" and
    // "1", giving distance -1.
    std::size_t sign = text.find_first_of("+-", 1);
    if (sign == std::string_view::npos) return std::nullopt;
    std::optional<std::int32_t> line = ParseCount(text.substr(1, sign - 1));
    std::optional<std::int32_t> distance = ParseCount(text.substr(sign + 1));
    if (!line || !distance || *distance == 0) return std::nullopt;
    move.line = *line;
    move.distance = text[sign] == '-' ? -*distance : *distance;
    return move;
}

std::optional<std::vector<BoardMove>> ParseBoardMoves(std::string_view text) {
    std::vector<BoardMove> moves;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t start = text.find_first_not_of(" \t\r\n,", pos);
        // Only separators are left, so trailing blanks are accepted and a blank text gives an
        // empty list, not a failure.
        if (start == std::string_view::npos) break;
        std::size_t end = text.find_first_of(" \t\r\n,", start);
        if (end == std::string_view::npos) end = text.size();
        std::optional<BoardMove> move = ParseBoardMove(text.substr(start, end - start));
        if (!move) return std::nullopt;
        moves.push_back(*move);
        pos = end;
    }
    return moves;
}
