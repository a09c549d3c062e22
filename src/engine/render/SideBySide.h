#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace engine {

// Calls `each(i)` for every i below `count` on up to `maxThreads` threads (the calling one among
// them, never more than the machine has) and returns when all are done. Items are handed out in
// order, so the costliest should come first.
template <class Each>
void SideBySide(size_t count, unsigned maxThreads, Each&& each) {
    const size_t threads = std::min<size_t>(
        {count, std::max(1u, std::thread::hardware_concurrency()), std::max(1u, maxThreads)});
    std::atomic<size_t> next{0};
    auto run = [&] {
        for (size_t i = next++; i < count; i = next++) each(i);
    };
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < threads; ++i) helpers.emplace_back(run);
    run();
    for (auto& helper : helpers) helper.join();
}

}  // namespace engine
