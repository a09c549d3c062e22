/*
 * Checks the level chooser's display, its slides between chapters and its reaction to input. A
 * test puts progress in place through Pass, Levels() or a save file. It then opens the panel, or
 * switches chapter again on an open one, so that the buttons are rebuilt from that progress.
 * Swipes and presses arrive as pointer input, and stepping the runtime moves a slide forward.
 * Chapter indexes in the panel count from 0, while the level data counts chapters from 1.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/Button.h"
#include "screens/ChapterRules.h"
#include "screens/LevelSelectPanel.h"
#include "screens/MenuTestSupport.h"

namespace {

using engine::InputEvent;

class LevelSelectTest : public menus_test::MenuTest {
  protected:
    LevelSelectPanel& Chooser() { return Show<LevelSelectPanel>(); }

    engine::SceneObject* Button(LevelSelectPanel& panel, int level) {
        // The level must have a button: FindChild gives null for an unknown name, and the helpers
        // below dereference the result at once.
        return panel.levelButtonContainer->FindChild("Level" + std::to_string(level));
    }
    bool Playable(LevelSelectPanel& panel, int level) {
        return Button(panel, level)->GetComponent<engine::Button>()->IsInteractable();
    }
    bool Shown(LevelSelectPanel& panel, int level, const char* part) {
        return Button(panel, level)->FindChild(part)->activeSelf();
    }
    engine::SceneObject* Hint(LevelSelectPanel& panel) {
        return panel.chapterObject->FindChild("ChapterUnlockTipTmp");
    }

    // A real mouse drag across the chooser, `travel` pixels sideways.
    void Swipe(float travel) { Drag({600, 1000}, {600 + travel, 1000}); }
};

TEST_F(LevelSelectTest, ALockedChapterShowsItsHintUntilEightLevelsBeforeItArePassed) {
    LevelSelectPanel& panel = Chooser();
    // Seven passes leave the chapter one short of the required eight, which the hint prints as
    // 7/8. Index 1 below is the second chapter, the one that GetLevelState calls 2.
    Pass(1, 1, 7);
    panel.SwitchToChapter(1);
    EXPECT_EQ(panel.titleTMP->text, "2. 衣帽");
    EXPECT_TRUE(Hint(panel)->activeSelf());
    EXPECT_EQ(Hint(panel)->GetComponent<engine::Label>()->text, "需要完成上一章节的8个关卡(7/8)");
    EXPECT_FALSE(panel.levelButtonContainer->activeSelf());

    Pass(1, 8, 8);
    // This chapter is already on display, so switching to it again has to refresh it rather than
    // return early.
    panel.SwitchToChapter(1);
    EXPECT_FALSE(Hint(panel)->activeSelf());
    EXPECT_TRUE(panel.levelButtonContainer->activeSelf());
    EXPECT_EQ(Levels().GetLevelState(2, 1), LevelState::Unlocked);
    EXPECT_TRUE(Playable(panel, 1));
    EXPECT_FALSE(Playable(panel, 2));
}

TEST_F(LevelSelectTest, PassedAndSkippedLevelsShowTheirMarksAndTheNextLevelOpens) {
    Pass(1, 1, 5);
    Levels().SetLevelState(1, 6, LevelState::Skipped);
    LevelSelectPanel& panel = Chooser();
    // A skipped level opens its successor just as a passed one does: 1 to 5 passed and 6 skipped
    // make 7 playable, while 8 to 12 stay shut.
    for (int level = 1; level <= 12; ++level) EXPECT_EQ(Playable(panel, level), level <= 7) << level;
    EXPECT_TRUE(Shown(panel, 5, "PassedImg"));
    EXPECT_FALSE(Shown(panel, 5, "SkipImg"));
    EXPECT_TRUE(Shown(panel, 6, "SkipImg"));
    EXPECT_FALSE(Shown(panel, 6, "PassedImg"));
    EXPECT_FALSE(Shown(panel, 7, "PassedImg"));
    EXPECT_EQ(Button(panel, 7)->FindChild("LevelNum")->GetComponent<engine::Label>()->text, "7");
    EXPECT_FALSE(Shown(panel, 8, "LevelNum"));
    EXPECT_FALSE(Shown(panel, 8, "PreviewLevel"));
}

TEST_F(LevelSelectTest, AnOpenChapterStoresItsFirstUnpassedLevelAsUnlocked) {
    // Saved progress where level 1-4 was never opened although 1-1 to 1-3 are passed.
    std::ofstream(persistent.path() / "LevelStates.json")
        << R"({"states":[{"levelKey":"1-1","state":3,"bestStep":4},{"levelKey":"1-2","state":3,"bestStep":4},)"
           R"({"levelKey":"1-3","state":3,"bestStep":4},{"levelKey":"1-4","state":0,"bestStep":-1}]})";
    LevelSelectPanel& panel = Chooser();
    EXPECT_EQ(Levels().GetLevelState(1, 4), LevelState::Unlocked);
    // The correction must reach the disk as well as memory; 1 is the stored form of Unlocked.
    EXPECT_NE(engine::File::ReadAllText(persistent.path() / "LevelStates.json")->find(R"("1-4","state":1)"),
              std::string::npos);
    EXPECT_TRUE(Playable(panel, 4));
    EXPECT_FALSE(Playable(panel, 5));
}

TEST_F(LevelSelectTest, MiniaturesShowTheTargetLayoutAtTheBoardsScale) {
    LevelSelectPanel& panel = Chooser();
    const LevelData& level = *Levels().GetLevelData(1, 1);
    engine::SceneObject* preview = Button(panel, 1)->FindChild("PreviewLevel");
    // The loop fetches one child per tile by index, so a wrong count has to end the test here.
    // Children are expected in the order of TargetTiles.
    ASSERT_EQ(preview->childCount(), level.TargetTiles.size());
    const auto layout = chapter_rules::MiniatureLayoutFor(level.Width, level.Height);
    for (size_t i = 0; i < level.TargetTiles.size(); ++i) {
        const engine::UIRect& rect = preview->GetChild(i)->rect();
        EXPECT_FLOAT_EQ(rect.localScale.x, layout.scale);
        EXPECT_EQ(rect.anchoredPosition, layout.TilePosition(level.TargetTiles[i].X, level.TargetTiles[i].Y));
        EXPECT_EQ(preview->GetChild(i)->FindChild("Item")->activeSelf(), level.TargetTiles[i].HasItem);
    }
}

TEST_F(LevelSelectTest, ALevelWithoutTargetTilesGetsAnEmptyMiniature) {
    LevelSelectPanel& panel = Chooser();
    // Works on a copy, because clearing the tiles through the returned pointer would change the
    // level data that the panel itself uses.
    LevelData empty = *Levels().GetLevelData(1, 1);
    empty.TargetTiles.clear();
    panel.CreateLevelPreview(Button(panel, 1), empty);
    runtime.Step();
    EXPECT_EQ(Button(panel, 1)->FindChild("PreviewLevel")->childCount(), 0u);
}

TEST_F(LevelSelectTest, ASwipeOf100PixelsSlidesToTheNextChapterAnd99DoNothing) {
    LevelSelectPanel& panel = Chooser();
    const engine::Vector2 home = panel.chapterObject->rect().anchoredPosition;
    Swipe(-99);
    EXPECT_FALSE(panel.isAnimating);
    EXPECT_EQ(panel.currentChapterIndex, 0);

    // One pixel more than the refused swipe, so the threshold of 100 is inclusive. Leftward travel
    // leads to the next chapter.
    Swipe(-100);
    ASSERT_TRUE(panel.isAnimating);
    engine::SceneObject* container = panel.gameObject()->FindChild("TargetChapterContainer");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetComponentInChildren<engine::Label>()->text, "2. 衣帽");
    runtime.Step();
    EXPECT_LT(panel.chapterObject->rect().anchoredPosition.x, home.x);  // the old chapter leaves left
    // The incoming chapter starts SLIDE_DISTANCE to the right of home, so any smaller x shows that
    // it has begun to move in.
    EXPECT_LT(container->rect().anchoredPosition.x, home.x + LevelSelectPanel::SLIDE_DISTANCE);
    panel.OnChapterButtonClick(4);  // refused while sliding
    Swipe(-150);

    // Twenty frames at 60 a second are about 0.33 s, enough for the slide to end. Index 1
    // afterwards proves that neither the click on chapter 4 nor the second swipe was queued or
    // obeyed.
    runtime.Step(20);
    EXPECT_FALSE(panel.isAnimating);
    EXPECT_EQ(panel.currentChapterIndex, 1);
    EXPECT_EQ(panel.titleTMP->text, "2. 衣帽");
    // The permanent chapter object returns home carrying the new content, and the temporary
    // container that slid in is gone.
    EXPECT_EQ(panel.chapterObject->rect().anchoredPosition, home);
    EXPECT_EQ(panel.gameObject()->FindChild("TargetChapterContainer"), nullptr);
    EXPECT_FLOAT_EQ(panel.chapterButtons[1]->gameObject()->rect().localScale.x, 1.5f);
    EXPECT_FLOAT_EQ(panel.chapterButtons[0]->gameObject()->rect().localScale.x, 1.0f);
}

TEST_F(LevelSelectTest, ASlideCutShortLeavesNoCopyBehindAndTheChooserAnswersAgain) {
    LevelSelectPanel& panel = Chooser();
    const engine::Vector2 home = panel.chapterObject->rect().anchoredPosition;
    panel.OnChapterButtonClick(3);
    runtime.Step(5);
    // Without a slide still in progress, the deactivation below would interrupt nothing and the
    // test would prove nothing.
    ASSERT_TRUE(panel.isAnimating);
    panel.gameObject()->SetActive(false);  // ends the panel's routines mid-slide
    runtime.Step();
    panel.gameObject()->SetActive(true);
    EXPECT_FALSE(panel.isAnimating);
    EXPECT_EQ(panel.gameObject()->FindChild("TargetChapterContainer"), nullptr);
    EXPECT_EQ(panel.chapterObject->rect().anchoredPosition, home);
    // A new slide can start only if the interrupted one released isAnimating.
    panel.OnChapterButtonClick(2);
    EXPECT_TRUE(panel.isAnimating);
}

TEST_F(LevelSelectTest, ASwipePastTheLastChapterDoesNothing) {
    LevelSelectPanel& panel = Chooser();
    // Index 6 is the last of seven chapters. SwitchToChapter changes chapter without a slide, so
    // isAnimating below reflects the swipe alone.
    panel.SwitchToChapter(6);
    Swipe(-100);
    EXPECT_FALSE(panel.isAnimating);
    EXPECT_EQ(panel.currentChapterIndex, 6);
    panel.SwitchToChapter(9);  // outside the book: ignored
    EXPECT_EQ(panel.currentChapterIndex, 6);
}

TEST_F(LevelSelectTest, TheChooserOpensAtTheLastPlayedChapterClamped) {
    // The saved chapter counts from 1 and the index from 0: 3 becomes 2, 9 becomes 8 and is held
    // at 6, and 0 becomes -1 and is raised to 0.
    for (const auto& [saved, shown] : {std::pair{9, 6}, std::pair{0, 0}, std::pair{3, 2}}) {
        Levels().playerData.lastPlayedChapter = saved;
        // GetCurrentPlayingLevel reads the record as saved; the next ShowMe follows it.
        LevelSelectPanel& panel = Chooser();
        panel.ShowMe();
        EXPECT_EQ(panel.currentChapterIndex, shown) << saved;
    }
}

TEST_F(LevelSelectTest, PressingAPlayableLevelSwitchesToTheBoardAndLoadsIt) {
    LevelSelectPanel& panel = Chooser();
    const auto center = Button(panel, 1)->rect().WorldRect().center();
    // Press and release at the same point make a click that takes the route of real input instead
    // of calling the handler directly.
    runtime.Inject(InputEvent::Kind::PointerButton, center, true);
    runtime.Inject(InputEvent::Kind::PointerButton, center, false);
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0], std::pair(MainScreen::LevelSelect, MainScreen::Game));
}

}  // namespace
