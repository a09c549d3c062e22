#include "engine/app/StartMemory.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/app/BuiltWithSanitizer.h"

#if defined(__GLIBC__) && !defined(__EMSCRIPTEN__)
#include <malloc.h>
#include <unistd.h>
#define TIDY_WARMS_MEMORY 1
#endif

namespace engine {
namespace {

struct Part {
    char* block = nullptr;
    size_t bytes = 0;
};

struct Warming;

// Run by the last helper to finish a part: the part goes to the heap at once.
struct FreeFinishedPart {
    Warming* warming;
    void operator()() noexcept;
};

struct Warming {
    std::vector<Part> parts;  // in the order they are faulted in and freed
    std::atomic<size_t> freed{0};
    std::unique_ptr<std::barrier<FreeFinishedPart>> finished;
    std::vector<std::thread> helpers;
    bool heapSetUp = false;
    ~Warming() {
        for (std::thread& helper : helpers) helper.join();
        for (Part& part : parts) std::free(part.block);
    }
};

void FreeFinishedPart::operator()() noexcept {
    const size_t part = warming->freed.load(std::memory_order_relaxed);
    std::free(std::exchange(warming->parts[part].block, nullptr));
    warming->freed.store(part + 1, std::memory_order_release);
    warming->freed.notify_all();
}

Warming& State() {
    static Warming warming;
    return warming;
}

[[maybe_unused]] constexpr unsigned kMostHelpers = 8;
// Blocks up to this size come from the heap: a start's largest, the screen, is 8 MB at 1080x1920.
[[maybe_unused]] constexpr int kHeapBlockLimit = 64 << 20;

[[maybe_unused]] bool WarmingWanted() {
    if constexpr (BuiltWithSanitizer()) return false;
    const char* choice = std::getenv("TIDYSHOP_WARM_START");
    return !(choice && std::strcmp(choice, "0") == 0);
}

// Each helper touches one byte in every page of its own stretch of a part: threads faulting
// pages side by side in the same stretch wait for each other's page-table lock.
[[maybe_unused]] void FaultIn(const Part& part, unsigned helper, unsigned helpers, size_t page) {
    if (!part.block) return;
    const size_t share = (part.bytes / helpers + page - 1) / page * page;
    volatile char* end = part.block + std::min(part.bytes, (helper + 1) * share);
    for (volatile char* at = part.block + std::min(part.bytes, helper * share); at < end; at += page) *at = 0;
}

}  // namespace

void StartMemory::Warm([[maybe_unused]] std::initializer_list<size_t> parts) {
#ifdef TIDY_WARMS_MEMORY
    Warming& state = State();
    const unsigned processors = std::thread::hardware_concurrency();
    const unsigned helpers = std::min(kMostHelpers, processors > 0 ? processors - 1 : 0);
    if (!state.parts.empty() || parts.size() == 0 || helpers < 2 || !WarmingWanted()) return;
    if (!state.heapSetUp) {
        mallopt(M_MMAP_THRESHOLD, kHeapBlockLimit);
        mallopt(M_TRIM_THRESHOLD, 2 * kHeapBlockLimit);
        state.heapSetUp = true;
    }
    for (size_t bytes : parts) {
        bytes = std::min(bytes, static_cast<size_t>(kHeapBlockLimit) - 1);
        state.parts.push_back({static_cast<char*>(std::malloc(bytes)), bytes});
    }
    state.finished = std::make_unique<std::barrier<FreeFinishedPart>>(helpers, FreeFinishedPart{&state});
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    for (unsigned i = 0; i < helpers; ++i)
        state.helpers.emplace_back([&state, i, helpers, page] {
            // Together, part after part: a part's last stretch is not slowed by the next's faults.
            for (const Part& part : state.parts) {
                FaultIn(part, i, helpers, page);
                state.finished->arrive_and_wait();
            }
        });
#endif
}

void StartMemory::Settle() {
#ifdef TIDY_WARMS_MEMORY
    if (State().heapSetUp) malloc_trim(0);
#endif
}

void StartMemory::AwaitFirst() {
    Warming& state = State();
    if (state.parts.empty()) return;
    for (size_t freed = state.freed.load(std::memory_order_acquire); freed == 0;
         freed = state.freed.load(std::memory_order_acquire))
        state.freed.wait(freed, std::memory_order_acquire);
}

}  // namespace engine
