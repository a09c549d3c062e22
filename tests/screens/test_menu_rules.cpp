/*
 * Checks the calculations behind the menu screens by calling them directly, with no panel or scene
 * involved. Tables of inputs and expected results cover chapter display and swipes, the volume
 * bar, shop buttons and link filtering. Many cases sit just on either side of a limit, and each
 * failure message prints the input that caused it.
 */
#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "screens/ChapterRules.h"
#include "screens/ShopRules.h"
#include "screens/VolumeBar.h"

using namespace chapter_rules;

TEST(ChapterRules, LevelButtonMarksFollowTheDisplayedState) {
    struct Case {
        LevelState state;
        bool passed, skip, number, preview;
    };
    // A locked level shows nothing at all. The passed and skip marks exclude each other, and both
    // leave the number and preview visible.
    for (const Case& c : {Case{LevelState::Locked, false, false, false, false},
                          Case{LevelState::Unlocked, false, false, true, true},
                          Case{LevelState::Skipped, false, true, true, true},
                          Case{LevelState::Passed, true, false, true, true}}) {
        const LevelButtonLook look = LookOf(c.state);
        EXPECT_EQ(look.passedMark, c.passed) << static_cast<int>(c.state);
        EXPECT_EQ(look.skipMark, c.skip) << static_cast<int>(c.state);
        EXPECT_EQ(look.number, c.number) << static_cast<int>(c.state);
        EXPECT_EQ(look.preview, c.preview) << static_cast<int>(c.state);
    }
}

TEST(ChapterRules, MiniatureScaleAndOffsetFollowTheBoardShape) {
    struct Case {
        int width, height;
        float scale, offsetX, offsetY;
    };
    // The expected scales equal 0.55 * 3 / longer side, held at 0.55 for small boards: 4 gives
    // 0.4125, 6 gives 0.275 and 2 stays at 0.55. The offset centres the shorter side: one missing
    // cell of 140 units leaves 0.4125 * 140 / 2 = 28.875, upwards for a wide board and to the
    // right for a tall one.
    for (const Case& c : {Case{4, 3, 0.4125f, 0, 28.875f}, Case{3, 4, 0.4125f, 28.875f, 0},
                          Case{3, 3, 0.55f, 0, 0}, Case{2, 2, 0.55f, 0, 0}, Case{6, 6, 0.275f, 0, 0}}) {
        const MiniatureLayout layout = MiniatureLayoutFor(c.width, c.height);
        EXPECT_FLOAT_EQ(layout.scale, c.scale) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(layout.offset.x, c.offsetX) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(layout.offset.y, c.offsetY) << c.width << "x" << c.height;
    }
    // A tile at cell (2, 1) of a 4x3 board: 2 and 1 cells of 140 units scaled, shifted up.
    const engine::Vector2 at = MiniatureLayoutFor(4, 3).TilePosition(2, 1);
    EXPECT_FLOAT_EQ(at.x, 0.4125f * 2 * 140);
    EXPECT_FLOAT_EQ(at.y, 28.875f + 0.4125f * 140);
}

TEST(ChapterRules, SwipesMoveOneChapterWithinTheBookAndShortOnesDoNothing) {
    struct Case {
        int current;
        float travel;
        bool moves;
        int target, direction;
    };
    // Travel to the right goes back a chapter and travel to the left goes forward, with the
    // direction carrying the sign of the travel. Both ends of the book refuse to go further, and a
    // long swipe of -250 still moves a single chapter.
    for (const Case& c : {Case{0, 99, false, 0, 0}, Case{0, -99, false, 0, 0}, Case{0, 100, false, 0, 0},
                          Case{0, -100, true, 1, -1}, Case{3, 100, true, 2, +1}, Case{3, -250, true, 4, -1},
                          Case{6, -100, false, 0, 0}, Case{6, 100, true, 5, +1}}) {
        const auto move = SwipeMove(c.current, c.travel, 100);
        ASSERT_EQ(move.has_value(), c.moves) << c.current << " " << c.travel;
        // A refused swipe holds no move, so there is nothing to compare.
        if (move) {
            EXPECT_EQ(*move, (ChapterMove{c.target, c.direction})) << c.current << " " << c.travel;
        }
    }
    // Jumping to a later chapter slides the same way as a leftward swipe.
    EXPECT_EQ(DirectionTowards(2, 5), -1);
    EXPECT_EQ(DirectionTowards(5, 2), +1);
}

TEST(ChapterRules, TextsAndTheChapterOfTheLastPlayedLevel) {
    EXPECT_EQ(ChapterTitle(0), "1. 箱包");
    EXPECT_EQ(ChapterTitle(6), "7. 数码");
    // Index 7 lies just past the last chapter and yields an empty title instead of failing.
    EXPECT_EQ(ChapterTitle(7), "");
    EXPECT_EQ(UnlockHint(7), "需要完成上一章节的8个关卡(7/8)");
    EXPECT_EQ(ChapterIndexOfLastPlayed(9), 6);
    EXPECT_EQ(ChapterIndexOfLastPlayed(0), 0);
    EXPECT_EQ(ChapterIndexOfLastPlayed(3), 2);
    EXPECT_FLOAT_EQ(SlideProgress(0.15f, 0.3f), 0.5f);
    // Progress is capped at 1, so a frame that overshoots the duration cannot carry the slide past
    // its end.
    EXPECT_FLOAT_EQ(SlideProgress(0.6f, 0.3f), 1.0f);
}

TEST(VolumeBarMapping, HandleAndVolumeOnA400WideBar) {
    const VolumeBar bar{0, 400};
    struct Case {
        float localX, handleX, volume;
    };
    // The bar runs from -200 to 200 and the volume from 0 to 2.5. A drag to 100 gives (100 + 200)
    // / 400 * 2.5 = 1.875. Positions beyond an end are held there, so 350 counts as 200 and -201
    // as -200.
    for (const Case& c :
         {Case{100, 100, 1.875f}, Case{0, 0, 1.25f}, Case{350, 200, 2.5f}, Case{-201, -200, 0}}) {
        const VolumeBar::Drag drag = bar.DragTo(c.localX);
        EXPECT_FLOAT_EQ(drag.handleX, c.handleX) << c.localX;
        EXPECT_FLOAT_EQ(drag.volume, c.volume) << c.localX;
    }
    // The inverse mapping: 1 / 2.5 * 400 - 200 = -40.
    EXPECT_FLOAT_EQ(bar.HandleX(1.0f), -40);
    // A bar centred elsewhere keeps the same mapping around its centre.
    EXPECT_FLOAT_EQ((VolumeBar{90, 440}).DragTo(110).handleX, 200);
    // Drag input is measured from the bar's centre, but the handle position includes that centre:
    // 90 + 110 = 200 above, and 90 + 220 = 310 for the right end here.
    EXPECT_FLOAT_EQ((VolumeBar{90, 440}).HandleX(2.5f), 310);
}

TEST(ShopRulesTest, SkinButtonNamesPricesAndInteractability) {
    using namespace shop_rules;
    struct Name {
        const char* name;
        std::optional<int> skin;
    };
    // A name counts only as exactly Item, a number from 1 to 8, then Cost. Letter case, a sign, a
    // space or a trailing character each rule it out.
    for (const Name& n : {Name{"Item1Cost", 1}, Name{"Item8Cost", 8}, Name{"Item0Cost", std::nullopt},
                          Name{"Item9Cost", std::nullopt}, Name{"Item-1Cost", std::nullopt},
                          Name{"ItemCost", std::nullopt}, Name{"Item5Costs", std::nullopt},
                          Name{"Item 5Cost", std::nullopt}, Name{"item5Cost", std::nullopt}})
        EXPECT_EQ(SkinOfButton(n.name), n.skin) << n.name;
    EXPECT_EQ(PriceOf(5), 2000);
    EXPECT_FALSE(SkinButtonInteractable(5, false, 1999));
    EXPECT_TRUE(SkinButtonInteractable(5, false, 2000));
    // An owned skin can be pressed without gold, and so can skin 2 below, which is not sold for
    // gold.
    EXPECT_TRUE(SkinButtonInteractable(5, true, 0));
    EXPECT_TRUE(SkinButtonInteractable(2, false, 0));
    // The ids keep the order in which they are given; they are not sorted.
    EXPECT_EQ(JoinSkinIds({1, 5, 2}), "1,5,2");
}

TEST(SystemLinks, OnlyHttpsLinksOpen) {
    for (const char* good : {"https://docs.qq.com/doc/x", "HTTPS://example.com/a?b=1"})
        EXPECT_TRUE(engine::System::IsOpenableURL(good)) << good;
    for (const char* bad : {"http://example.com", "file:///etc/passwd", "javascript:alert(1)", "https://",
                            "mqqapi://card/show", ""})
        EXPECT_FALSE(engine::System::IsOpenableURL(bad)) << bad;
}
