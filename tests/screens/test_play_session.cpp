// The play session on its own, without a scene: the counters, the win paid once at the winning
// move, the failure, advert continuations and the moves to another level, over a progress of the
// test's own.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "progress/LevelStars.h"
#include "screens/PlaySession.h"

namespace {

// Keeps levels, states, best steps and gold in memory so that PlaySession can be tested without a
// scene or files. The session asks it for the current level, reports wins and skips to it, and has
// it move on to the next level. It also counts reloads and state writes, so a test can see that
// something happened once and not twice. Its rules are kept simple: one chapter, a reward of ten
// times the level number and an optimum of 2 for every level.
class FakeProgress : public PlayProgress {
  public:
    std::vector<LevelData> levels;
    int current = 0;
    std::map<std::string, LevelState> states;
    std::map<std::string, int> best;
    int gold = 0;
    int reloads = 0;
    int stateWrites = 0;

    // Each step limit makes one level of chapter 1, numbered from 1, and only the first starts
    // unlocked. {8, 0} gives 1-1 with 8 steps and 1-2 with no limit of its own.
    explicit FakeProgress(std::vector<int> stepLimits) {
        for (std::size_t i = 0; i < stepLimits.size(); ++i) {
            LevelData level;
            level.ChapterID = 1;
            level.LevelID = static_cast<std::int32_t>(i + 1);
            level.StepLimit = stepLimits[i];
            levels.push_back(level);
            states[Key(1, level.LevelID)] = i == 0 ? LevelState::Unlocked : LevelState::Locked;
        }
    }
    static std::string Key(int c, int l) { return std::to_string(c) + "-" + std::to_string(l); }

    // Null when `current` is out of range, which is how a test stands for having no level. The
    // pointer leads into `levels`, so that list must not grow while it is in use.
    const LevelData* CurrentLevel() const override {
        return current >= 0 && current < static_cast<int>(levels.size()) ? &levels[current] : nullptr;
    }
    // A skipped level still counts as a first pass, since only Passed rules it out.
    bool IsFirstTimePass(std::int32_t c, std::int32_t l) const override {
        return GetLevelState(c, l) != LevelState::Passed;
    }
    // A level without an entry reads as locked, and the lookup adds none.
    LevelState GetLevelState(std::int32_t c, std::int32_t l) const override {
        auto it = states.find(Key(c, l));
        return it == states.end() ? LevelState::Locked : it->second;
    }
    void SetLevelState(std::int32_t c, std::int32_t l, LevelState state, std::int32_t) override {
        // Counts every call, even one that changes nothing, so a repeated write of the same state
        // shows up.
        ++stateWrites;
        states[Key(c, l)] = state;
        // Passing or skipping opens the following level, but only from Locked, so one already
        // passed or skipped keeps its state. The last level has no successor.
        if ((state == LevelState::Passed || state == LevelState::Skipped) &&
            l < static_cast<int>(levels.size()) && states[Key(c, l + 1)] == LevelState::Locked)
            states[Key(c, l + 1)] = LevelState::Unlocked;
    }
    std::int32_t GetBestStep(std::int32_t c, std::int32_t l) const override {
        auto it = best.find(Key(c, l));
        // -1 means there is no best step yet.
        return it == best.end() ? -1 : it->second;
    }
    // Overwrites without comparing, so it is up to the session not to report a worse result; the
    // slower second win below depends on that.
    void UpdateBestStep(std::int32_t c, std::int32_t l, std::int32_t steps) override {
        best[Key(c, l)] = steps;
    }
    std::int32_t GetLevelGoldReward(std::int32_t, std::int32_t l) const override { return 10 * l; }
    void AddGold(std::int32_t amount) override { gold += amount; }
    std::optional<std::int32_t> OptimalMoves(std::int32_t, std::int32_t) const override { return 2; }
    bool LoadNextLevel() override {
        // The next level in order, else the first not passed; none when all are passed.
        if (current + 1 < static_cast<int>(levels.size())) {
            // Goes to the next level in order whatever its state; the search for an open one
            // starts only from the last level.
            ++current;
            return true;
        }
        for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
            // `i` is an index and level numbers start at 1, hence the + 1. A skipped level is
            // found here too, as it is not Passed.
            if (GetLevelState(1, i + 1) != LevelState::Passed) {
                current = i;
                return true;
            }
        }
        return false;
    }
    void ReloadCurrentLevel() override { ++reloads; }
};

}  // namespace

TEST(PlaySession, ALevelBeginsWithItsAllowanceOr15) {
    FakeProgress progress({8, 0});
    PlaySession session(progress);
    ASSERT_TRUE(session.BeginLevel());
    EXPECT_EQ(session.RemainingSteps, 8);
    // Level 1-2 was built with a limit of 0, so its allowance has to come from the default.
    progress.current = 1;
    session.BeginLevel();
    EXPECT_EQ(session.RemainingSteps, 15) << "a level without a step limit gets 15";
    progress.current = -1;
    // With current at -1 there is no level to begin, so the call reports false.
    EXPECT_FALSE(session.BeginLevel());
    EXPECT_EQ(session.RemainingSteps, 15);
}

TEST(PlaySession, AWinPaysOnceAtTheWinningMoveAndKeepsTheBestStep) {
    FakeProgress progress({8});
    PlaySession session(progress);
    session.ResetAllStepData();
    session.CountMove();
    session.CountMove();
    // The session decides from its own counters and never sees a board, so calling this is what
    // says the level is won. The result belongs to the session, which is why it comes back as a
    // pointer.
    const PlayWin* win = session.DecideWin();
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->firstTimePass);
    EXPECT_EQ(win->steps, 2);
    EXPECT_EQ(win->gold, 10);
    EXPECT_EQ(win->bestStep, 2);
    EXPECT_EQ(win->stars, 3) << "at the optimum";
    EXPECT_EQ(progress.gold, 10);
    EXPECT_EQ(progress.GetLevelState(1, 1), LevelState::Passed);

    // The second check of the same move (end of the drag) changes nothing.
    EXPECT_EQ(session.DecideWin(), win);
    EXPECT_EQ(progress.gold, 10);
    EXPECT_EQ(progress.stateWrites, 1);
    EXPECT_FALSE(session.DecideFailure()) << "a win on the last step is no failure";

    // Won again, slower: no gold, the best stays.
    session.Restart();
    // Restart drops the decided win, so `win` must not be read again until DecideWin has set it
    // anew.
    EXPECT_EQ(progress.reloads, 1);
    EXPECT_FALSE(session.LastWin());
    // Five steps against a best of 2. Graded by this win alone it would get two stars, as 5 is
    // just within 2 + 3.
    for (int i = 0; i < 5; ++i) session.CountMove();
    win = session.DecideWin();
    EXPECT_FALSE(win->firstTimePass);
    EXPECT_EQ(win->gold, 0);
    EXPECT_EQ(win->bestStep, 2);
    EXPECT_EQ(win->stars, 3) << "graded by the best, not by this win";
    EXPECT_EQ(progress.gold, 10);
}

TEST(LevelStars, ThreeAtTheOptimumTwoWithinHalfTheSlackOneBeyond) {
    struct Case {
        int best, optimum, limit, stars;
    };
    // With optimum 2 and limit 8 the slack is 6, so 5 still gets two stars and 6 gets one. With 3
    // and 4 the slack is 1, and 4 lies beyond 3.5. A best below the optimum still gets three, one
    // above the limit gets one, and a missing best (-1) or an optimum of 0 gives no grade.
    const Case cases[] = {{2, 2, 8, 3}, {1, 2, 8, 3},  {5, 2, 8, 2}, {6, 2, 8, 1}, {4, 3, 4, 1},
                          {3, 3, 3, 3}, {-1, 2, 8, 0}, {4, 0, 8, 0}, {9, 2, 8, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.best) + " of " + std::to_string(c.optimum) + "/" +
                     std::to_string(c.limit));
        EXPECT_EQ(LevelStars(c.best, c.optimum, c.limit), c.stars);
    }
    EXPECT_EQ(StarsText(2), "★★☆");
    EXPECT_EQ(StarsText(0), "");
}

TEST(PlaySession, AFailureAndAnAdvertContinuationCountInTheWin) {
    FakeProgress progress({10});
    PlaySession session(progress);
    session.ResetAllStepData();
    // Nine of the ten steps leave one to play, so failure may be decided only after the tenth.
    for (int i = 0; i < 9; ++i) {
        session.CountMove();
        EXPECT_FALSE(session.DecideFailure());
    }
    session.CountMove();
    EXPECT_TRUE(session.DecideFailure());
    EXPECT_FALSE(session.DecideFailure()) << "decided once";
    // The failed attempt's steps move into their own field and the running count starts again at
    // 0, so they are not lost when the player continues.
    EXPECT_EQ(session.FailedUsedSteps, 10);
    EXPECT_EQ(session.UsedStep, 0);
    // Four fifths of the limit of 10.
    EXPECT_EQ(session.AdditionalSteps(), 8);

    session.ResetStepCount();  // the continuation's reset keeps the advert steps
    session.AddStepsByAd(session.AdditionalSteps());
    // 8 and not 18: continuing gives the advert's steps only, not the level's allowance once more.
    EXPECT_EQ(session.RemainingSteps, 8);
    EXPECT_EQ(session.AdAddStepCount, 8);
    for (int i = 0; i < 5; ++i) session.CountMove();
    // The 10 steps of the failed attempt and the 5 taken since.
    EXPECT_EQ(session.DecideWin()->steps, 15);
}

TEST(PlaySession, SkipAndNextReachTheEndOfTheCatalogue) {
    FakeProgress progress({5, 5, 5});
    PlaySession session(progress);
    session.ResetAllStepData();
    // Skipping marks 1-1 and unlocks 1-2 before moving there.
    EXPECT_EQ(session.Skip(), NextLevelResult::Loaded);
    EXPECT_EQ(progress.GetLevelState(1, 1), LevelState::Skipped);
    EXPECT_EQ(progress.current, 1);

    // No move is counted first, as only the level states matter here. Going on to another level
    // must clear the win, or the next DecideWin would hand back the old one and leave that level
    // unpassed.
    session.DecideWin();
    EXPECT_EQ(session.NextLevel(), NextLevelResult::Loaded);
    EXPECT_EQ(progress.current, 2);
    // The last level won while 1-1 is still open: next goes back to it.
    session.DecideWin();
    EXPECT_EQ(session.NextLevel(), NextLevelResult::Loaded);
    // From the last level the search starts at the beginning and stops at 1-1, which was skipped
    // and never passed.
    EXPECT_EQ(progress.current, 0);
    // A passed level stays passed when skipped; with every level passed there is no next.
    session.DecideWin();
    EXPECT_EQ(progress.GetLevelState(1, 1), LevelState::Passed);
    // Set by hand to the last level, so that the search runs, finds all three passed and reports
    // the end.
    progress.current = 2;
    EXPECT_EQ(session.Skip(), NextLevelResult::CatalogueFinished);
    // Skipping must not turn Passed into Skipped, or a finished level would count as open again.
    EXPECT_EQ(progress.GetLevelState(1, 3), LevelState::Passed);
}
