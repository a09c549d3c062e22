#include <gtest/gtest.h>

#include <atomic>
#include <vector>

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

}  // namespace
