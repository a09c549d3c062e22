#include <exception>

#include "board/BoardModel.h"
#include "board/LevelData.h"
#include "targets/FuzzTargets.h"

namespace fuzz {

// A level or target file as the level catalogue reads it, then the board built from it.
void ReadLevel(std::string_view input) {
    LevelData level;
    try {
        level = LevelData::FromLevelFileText(input);
    } catch (const std::exception&) {
        return;
    }
    (void)BoardModel::FromLevel(level);
}

}  // namespace fuzz
