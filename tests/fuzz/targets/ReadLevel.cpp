#include <exception>

#include "board/BoardModel.h"
#include "board/LevelData.h"
#include "board/LevelValidation.h"
#include "targets/FuzzTargets.h"

namespace fuzz {

// A level file as the level catalogue reads and checks it; a level that passes is built into a
// board, every band is moved as far as it may go, and the result is matched against the target.
void ReadLevel(std::string_view input) {
    LevelData level;
    try {
        level = LevelData::FromLevelFileText(input);
    } catch (const std::exception&) {
        return;
    }
    level.TargetTiles = level.TargetTiles.empty() ? level.Tiles : level.TargetTiles;
    if (!FindLevelProblem(level).empty()) return;
    BoardModel board = BoardModel::FromLevel(level);
    for (BoardAxis axis : {BoardAxis::Row, BoardAxis::Column})
        for (std::int32_t line = 0; line < board.AxisSize(axis); ++line)
            for (std::int32_t distance : board.AllowedDistances(axis, line))
                board.ApplyMove(axis, line, distance);
    (void)board.Matches(level.TargetTiles);
}

}  // namespace fuzz
