/*
 * Checks the colours a player sees while a band of tiles is dragged, and the grid lines drawn
 * along the cell borders. The drag tests build a small level through `map`, paint a tile where a
 * distinct colour is needed, then press, move and release at points given in board units, with
 * cells 100 units wide. Before tinting, `drag` notes the colours in `originalTileColors` by tile
 * ID, and the release puts them back and empties that record. A test that starts a drag therefore
 * finishes it and checks that the board is at rest.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_tile_map_fixture.h"

namespace boardtest {
namespace {

using engine::Color;
using engine::Vector2;

// Tinted colours come from float arithmetic, so they are compared within a small tolerance.
// Colours that must be left alone or given back exactly are compared with EXPECT_EQ instead.
void ExpectColor(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f);
    EXPECT_NEAR(actual.g, expected.g, 1e-4f);
    EXPECT_NEAR(actual.b, expected.b, 1e-4f);
    EXPECT_NEAR(actual.a, expected.a, 1e-4f);
}

class HighlightTest : public BoardFixture {};

TEST_F(HighlightTest, HighlightColourBrightensThenBlendsTowardsYellow) {
    struct Case {
        Color in, out;
    };
    // The numbers fit a factor of 1.5 capped at 1, then a step of 30% towards (1, 0.92, 0.016),
    // with alpha unchanged. For the 0.5 grey: 0.75 x 0.7 = 0.525, then 0.525 + 0.3 = 0.825 red,
    // 0.525 + 0.276 = 0.801 green and 0.525 + 0.0048 = 0.5298 blue.
    const std::vector<Case> cases = {
        {{1, 1, 1, 1}, {1, 0.976f, 0.7048f, 1}},
        {{0.5f, 0.5f, 0.5f, 1}, {0.825f, 0.801f, 0.5298f, 1}},
        {{0, 0, 0, 0.4f}, {0.3f, 0.276f, 0.0048f, 0.4f}},
    };
    for (const Case& c : cases) ExpectColor(drag->HighlightColorOf(c.in), c.out);
}

// A tile and its copies share one colour, as the tile template gives it to both.
void Paint(Tile* tile, const std::vector<Tile*>& copies, Color color) {
    tile->uiImage->color = color;
    for (Tile* copy : copies) copy->uiImage->color = color;
}

TEST_F(HighlightTest, TheDraggedBandIsTintedUntilTheRelease) {
    ASSERT_TRUE(map->CreateMap(Level(3, 2, {Record(1, 0, 0), Record(2, 2, 0), Record(3, 0, 1)})));
    // Grey rather than white, so that giving back the noted colour can be told from a plain reset
    // to white.
    const Color grey{0.5f, 0.5f, 0.5f, 1};
    Paint(View(1), Copies(1), grey);
    const Color tinted{0.825f, 0.801f, 0.5298f, 1};
    const Color tintedWhite{1, 0.976f, 0.7048f, 1};

    Press(CellCentre(0, 0));
    MoveTo(CellCentre(0, 0) + Vector2{40, 0});
    ExpectColor(View(1)->uiImage->color, tinted);
    for (Tile* copy : Copies(1)) ExpectColor(copy->uiImage->color, tinted);
    ExpectColor(View(2)->uiImage->color, tintedWhite);
    for (Tile* copy : Copies(2)) ExpectColor(copy->uiImage->color, tintedWhite);
    EXPECT_EQ(View(3)->uiImage->color, Color::White()) << "row 1 is not dragged";
    // Tiles 1 and 2 lie in row 0, the dragged band, so their IDs are noted; tile 3 in row 1 is
    // not.
    EXPECT_EQ(drag->originalTileColors.Keys(), (std::vector<std::int32_t>{1, 2}));

    // A second move must not tint the tinted colour again: red would go from 0.825 to the cap and
    // end at 1.
    MoveTo(CellCentre(0, 0) + Vector2{80, 0});
    ExpectColor(View(1)->uiImage->color, tinted);  // moving keeps the tint

    Release(CellCentre(0, 0) + Vector2{80, 0});
    EXPECT_EQ(View(1)->uiImage->color, grey);
    EXPECT_EQ(View(2)->uiImage->color, Color::White());
    EXPECT_TRUE(drag->originalTileColors.empty());
    ExpectRestingBoard();
}

TEST_F(HighlightTest, CopiesMadeDuringADragAreBrightenedOnlyThenGetTheirOwnColourBack) {
    ASSERT_TRUE(map->CreateMap(Level(3, 3, {Record(1, 0, 0), Record(2, 1, 1)})));
    const Color dark{0.4f, 0.4f, 0.4f, 1};
    Paint(View(1), Copies(1), dark);
    Press(CellCentre(0, 0));
    MoveTo(CellCentre(0, 0) + Vector2{40, 0});
    ExpectColor(View(1)->uiImage->color, {0.72f, 0.696f, 0.4248f, 1});

    // Makes new copies while the finger is still down. The view's colour is worked out afresh from
    // the noted 0.4, since brightening the tinted 0.72 would have reached the cap of 1.
    drag->CreateCyclicMap();
    // 0.4 x 1.5: brighter, without the yellow.
    ExpectColor(View(1)->uiImage->color, {0.6f, 0.6f, 0.6f, 1});
    for (Tile* copy : Copies(1)) ExpectColor(copy->uiImage->color, {0.6f, 0.6f, 0.6f, 1});
    for (Tile* copy : Copies(2))
        EXPECT_EQ(copy->uiImage->color, Color::White()) << "not dragged: opaque, own colour";

    Release(CellCentre(0, 0) + Vector2{40, 0});
    EXPECT_EQ(View(1)->uiImage->color, dark) << "back to the colour noted before the tint";
    // The dark paint went onto the copies that existed before the rebuild, so the new ones have
    // white as their own colour.
    for (Tile* copy : Copies(1))
        EXPECT_EQ(copy->uiImage->color, Color::White()) << "a fresh copy's own colour";
    EXPECT_TRUE(drag->originalTileColors.empty());
    ExpectRestingBoard();
}

TEST_F(HighlightTest, ASkinChangeDuringADragKeepsTheBandTinted) {
    ASSERT_TRUE(map->CreateMap(Level(3, 3, {Record(1, 0, 0), Record(2, 1, 1)})));
    Press(CellCentre(0, 0));
    MoveTo(CellCentre(0, 0) + Vector2{40, 0});
    // Unlike CreateCyclicMap above, this rebuild ends with the full tint, yellow included, on the
    // view and on its copies.
    drag->RebuildCyclicMapWithNewSkin();
    EXPECT_EQ(View(1)->rectTransform().anchoredPosition, (Vector2{0, 0})) << "the rebuild snaps every view";
    ExpectColor(View(1)->uiImage->color, {1, 0.976f, 0.7048f, 1});
    for (Tile* copy : Copies(1)) ExpectColor(copy->uiImage->color, {1, 0.976f, 0.7048f, 1});
    Release(CellCentre(0, 0) + Vector2{40, 0});
    EXPECT_EQ(View(1)->uiImage->color, Color::White());
    ExpectRestingBoard();
}

TEST_F(HighlightTest, FreshCopiesAreMadeVisibleByTheTransparencyFix) {
    ASSERT_TRUE(map->CreateMap(Level(3, 3, {Record(1, 0, 0)})));
    Tile* copy = Copies(1).front();
    // Setting the copy up again with its own data brings back the state of a new copy: alpha 0 and
    // a name built from its ID and size.
    copy->Setup(*copy->Data(), nullptr, true, map);
    EXPECT_EQ(copy->uiImage->color.a, 0.0f) << "a copy starts invisible";
    EXPECT_EQ(copy->gameObject()->name, "CycleTile_1_Size_1x1");
    drag->FixAllTilesTransparency();
    EXPECT_EQ(copy->uiImage->color.a, 1.0f);
}

TEST_F(HighlightTest, GridLinesLieOnTheCellBorders) {
    ASSERT_TRUE(map->CreateMap(Level(3, 2, {})));
    map->CreateGridVisuals();
    ASSERT_TRUE(drag->gridVisual);
    engine::SceneObject* grid = drag->gridVisual.get();
    EXPECT_EQ(grid->name, "GridVisuals");
    EXPECT_EQ(grid->parent(), container);

    std::vector<std::string> names;
    for (const auto& line : grid->children()) names.push_back(line->name);
    // A board of 3 columns and 2 rows needs one line more than its cells in both directions: 3
    // horizontal and 4 vertical.
    EXPECT_EQ(names, (std::vector<std::string>{"HLine_0", "HLine_1", "HLine_2", "VLine_0", "VLine_1",
                                               "VLine_2", "VLine_3"}));
    struct Case {
        const char* name;
        Vector2 pivot, position, size;
    };
    // The pivot centres the line's thickness of 1 on the border. HLine_1 sits at y = 100 and spans
    // the 3 columns, 300 long; VLine_3 is the right edge at x = 300 and spans the 2 rows, 200
    // long.
    for (const Case& c : std::vector<Case>{{"HLine_1", {0, 0.5f}, {0, 100}, {300, 1}},
                                           {"VLine_3", {0.5f, 0}, {300, 0}, {1, 200}}}) {
        SCOPED_TRACE(c.name);
        engine::SceneObject* line = grid->FindChild(c.name);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->rect().pivot, c.pivot);
        EXPECT_EQ(line->rect().anchoredPosition, c.position);
        EXPECT_EQ(line->rect().sizeDelta, c.size);
        EXPECT_EQ(line->GetComponent<engine::Image>()->color, (Color{0.3f, 0.3f, 0.3f, 0.5f}));
        // On the screen the line sits on the border of the board's cells.
        const engine::Rect world = line->rect().WorldRect();
        // The rectangle starts half a unit before the border, hence the 0.5 added back before
        // comparing.
        EXPECT_FLOAT_EQ(std::string(c.name) == "HLine_1" ? world.y + 0.5f : world.x + 0.5f,
                        std::string(c.name) == "HLine_1" ? kBoardOrigin.y + 100 : kBoardOrigin.x + 300);
    }
    map->CreateGridVisuals();
    rt.Step();
    // A grid left from the first call would have the same name, so the lookup must lead to the one
    // `gridVisual` now holds.
    EXPECT_EQ(container->FindChild("GridVisuals"), drag->gridVisual.get()) << "drawn again, not twice";
    drag->ClearGridVisuals();
    EXPECT_FALSE(drag->gridVisual);
}

}  // namespace
}  // namespace boardtest
