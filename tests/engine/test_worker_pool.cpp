#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/render/SideThread.h"
#include "engine/render/WorkerPool.h"

namespace {

// Every item runs once and is done when Run returns, with threads to spare, with none, and when
// an item hands out work of its own (a large copy scaled in bands while other copies are made).
TEST(WorkerPool, RunsEveryItemOnceBeforeItReturnsNestedCallsToo) {
    for (const unsigned threads : {0u, 1u, 3u}) {
        SCOPED_TRACE(threads);
        engine::WorkerPool pool(threads);
        for (int round = 0; round < 50; ++round) {
            std::vector<std::atomic<int>> runs(40);
            std::atomic<int> inner{0};
            pool.Run(runs.size(), [&](size_t i) {
                ++runs[i];
                if (i % 10 == 0) pool.Run(5, [&](size_t) { ++inner; });
            });
            for (const auto& r : runs) ASSERT_EQ(1, r.load());
            ASSERT_EQ(20, inner.load());
        }
    }
}

// Jobs run one after another in the order handed over, off the calling thread; Wait returns once
// all have run, and the end runs those still waiting.
TEST(SideThread, RunsItsJobsInOrderOffTheCallerAndItsEndFinishesThem) {
    std::vector<int> order;
    std::atomic<bool> elsewhere{true};
    {
        engine::SideThread side;
        EXPECT_TRUE(side.Idle());
        const auto caller = std::this_thread::get_id();
        for (int i = 0; i < 5; ++i)
            side.Post([&, i] {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                if (std::this_thread::get_id() == caller) elsewhere = false;
                order.push_back(i);
            });
        side.Wait();
        EXPECT_TRUE(side.Idle());
        EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), order);
        for (int i = 5; i < 8; ++i) side.Post([&, i] { order.push_back(i); });
    }
    EXPECT_EQ(8u, order.size());
    EXPECT_TRUE(elsewhere);
}

}  // namespace
