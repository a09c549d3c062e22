// The solver worker the hint and the editor share: the newest request wins, and neither dropping
// the worker nor cancelling it waits for a search to run to its end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "board/SolveWorker.h"

namespace {

// A search that never ends by itself: it returns only once it is cancelled.
SolveResult UntilCancelled(const std::atomic<bool>& cancel, std::atomic<int>& started) {
    started.fetch_add(1);
    while (!cancel.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    SolveResult result;
    result.status = SolveStatus::Cancelled;
    return result;
}

SolveResult SolvedIn(int moves) {
    SolveResult result;
    result.status = SolveStatus::Solved;
    result.moves.resize(static_cast<std::size_t>(moves));
    return result;
}

template <class Pred>
bool Eventually(Pred pred) {
    for (int i = 0; i < 4000; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

}  // namespace

TEST(SolveWorker, DroppingTheWorkerCancelsTheSearchUnderWay) {
    std::atomic<int> started{0};
    {
        SolveWorker worker;
        worker.Request(
            [&started](const std::atomic<bool>& cancel) { return UntilCancelled(cancel, started); });
        ASSERT_TRUE(Eventually([&] { return started.load() == 1; }));
        EXPECT_TRUE(worker.Busy());
    }  // would never return if the destructor waited for the search's end
    SUCCEED();
}

TEST(SolveWorker, TheNewestRequestWinsAndCancelHandsOutNothing) {
    std::atomic<int> started{0};
    SolveWorker worker;
    worker.Request([&started](const std::atomic<bool>& cancel) { return UntilCancelled(cancel, started); });
    ASSERT_TRUE(Eventually([&] { return started.load() == 1; }));
    const std::uint64_t newest = worker.Request([](const std::atomic<bool>&) { return SolvedIn(3); });
    std::optional<std::pair<std::uint64_t, SolveResult>> finished;
    ASSERT_TRUE(Eventually([&] { return (finished = worker.TakeFinished()).has_value(); }));
    EXPECT_EQ(finished->first, newest);
    EXPECT_EQ(finished->second.OptimalMoves(), 3);
    EXPECT_EQ(worker.CancelledCount(), 1u);
    EXPECT_FALSE(worker.TakeFinished()) << "handed out once";

    worker.Request([&started](const std::atomic<bool>& cancel) { return UntilCancelled(cancel, started); });
    ASSERT_TRUE(Eventually([&] { return started.load() == 2; }));
    worker.Cancel();
    EXPECT_FALSE(worker.Busy());
    ASSERT_TRUE(Eventually([&] { return worker.CancelledCount() == 2u; }));
    EXPECT_FALSE(worker.TakeFinished());
}

TEST(SolveWorker, SaysOnItsThreadWhenAnAnswerIsReadyButNotForACancelledSearch) {
    std::atomic<int> found{0}, started{0};
    SolveWorker worker([&found] { found.fetch_add(1); });
    worker.Request([&started](const std::atomic<bool>& cancel) { return UntilCancelled(cancel, started); });
    ASSERT_TRUE(Eventually([&] { return started.load() == 1; }));
    worker.Request([](const std::atomic<bool>&) { return SolvedIn(2); });
    ASSERT_TRUE(Eventually([&] { return found.load() == 1; }));
    ASSERT_TRUE(worker.TakeFinished().has_value());  // ready to take when it is said to be
    worker.Request([&started](const std::atomic<bool>& cancel) { return UntilCancelled(cancel, started); });
    ASSERT_TRUE(Eventually([&] { return started.load() == 2; }));
    worker.Cancel();
    ASSERT_TRUE(Eventually([&] { return worker.CancelledCount() == 2; }));
    EXPECT_EQ(found.load(), 1);
}
