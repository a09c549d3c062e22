/*
 * Checks the text that names what is wrong with a board before it is played. FindLayoutProblem
 * takes a board size and one list of tiles; FindLevelProblem takes a whole level and covers its
 * size, its initial layout and its target layout. Both return an empty string when nothing is
 * wrong, so the cases pair an input with the text it must give.
 */
#include "board/LevelData.h"
#include "board/LevelValidation.h"
#include "board/TileData.h"

#include <gtest/gtest.h>

#include "test_records.h"

#include <climits>
#include <string>
#include <vector>

namespace {

using namespace boardrecords;

// The cast lets a record hold a number that is no tile type, as a level file can.
TileData OfType(std::int32_t id, std::int32_t type) {
    TileData tile = Tile(id, 0, 0);
    tile.Type = static_cast<TileType>(type);
    return tile;
}

// `problem` is the complete expected text, and is empty for a sound layout.
struct LayoutCase {
    const char* name;
    std::vector<TileData> tiles;
    std::string problem;
};

class LayoutProblem : public ::testing::TestWithParam<LayoutCase> {};

// All layouts here are judged on a board of 3 columns and 2 rows.
TEST_P(LayoutProblem, NamesTheFirstFault) {
    EXPECT_EQ(FindLayoutProblem(3, 2, GetParam().tiles), GetParam().problem);
}

// In Sound, the 2x2 tile and the tall tile fill all six cells, so touching edges are no overlap.
// With the anchor at INT_MAX, adding the tile's width of 2 would overflow an int, yet the text
// must still name the true position. The case names become test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Board, LayoutProblem,
    ::testing::Values(
        LayoutCase{"Sound", {Tile(1, 0, 0, Big), Tile(2, 2, 0, Tall)}, ""}, LayoutCase{"Empty", {}, ""},
        LayoutCase{"StraddlesTheRightEdge",
                   {Tile(1, 2, 0, Wide)},
                   "tile 1 at (2, 0) does not lie wholly on the 3x2 board"},
        LayoutCase{
            "BelowTheBoard", {Tile(1, 0, -1)}, "tile 1 at (0, -1) does not lie wholly on the 3x2 board"},
        LayoutCase{"AnchorAtTheEndOfTheIntRange",
                   {Tile(1, INT_MAX, 0, Wide)},
                   "tile 1 at (2147483647, 0) does not lie wholly on the 3x2 board"},
        LayoutCase{"Overlap", {Tile(1, 0, 0, Big), Tile(2, 1, 1)}, "tiles 1 and 2 share the cell (1, 1)"},
        LayoutCase{"RepeatedID", {Tile(1, 0, 0), Tile(1, 1, 0)}, "the tile ID 1 is used twice"},
        LayoutCase{"UnknownType", {OfType(5, 4)}, "tile 5 has the unknown type 4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelProblem, ChecksTheBoardSizeThenBothLayouts) {
    const std::string sizeFault = "boards of 1x1 to 8x8 cells can be played";
    struct Case {
        const char* name;
        LevelData level;
        std::string problem;  // a part of the text; empty for a sound level
    };
    // The bounds are tried from both sides: 8x8 with a tile in its last cell (7, 7) is sound, 9
    // columns are too many. Faults in the target carry the prefix "target layout: ", those in the
    // initial layout do not.
    const std::vector<Case> cases = {
        {"sound, empty target", Level(3, 2, {Tile(1, 0, 0, Wide)}), ""},
        {"largest board", Level(8, 8, {Tile(1, 7, 7)}, {Tile(10001, 0, 0)}), ""},
        {"no columns", Level(0, 3, {}), sizeFault},
        {"too wide to show", Level(9, 2, {}), sizeFault},
        {"width at the end of the int range", Level(INT_MAX, 1, {Tile(1, 0, 0)}), sizeFault},
        {"negative height", Level(3, -1, {}), sizeFault},
        {"initial layout", Level(3, 3, {Tile(1, 0, 0), Tile(2, 0, 0)}),
         "tiles 1 and 2 share the cell (0, 0)"},
        {"target off the board at the end of the int range",
         Level(3, 3, {Tile(1, 0, 0)}, {Tile(10001, INT_MAX, INT_MAX)}),
         "target layout: tile 10001 at (2147483647, 2147483647) does not lie wholly on the 3x3 board"},
        {"target IDs repeated", Level(3, 3, {Tile(1, 0, 0)}, {Tile(10001, 0, 0), Tile(10001, 1, 0)}),
         "target layout: the tile ID 10001 is used twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string problem = FindLevelProblem(c.level);
        // Looking for an empty string succeeds in any text, so a sound level needs its own exact
        // comparison.
        if (c.problem.empty()) {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

}  // namespace
