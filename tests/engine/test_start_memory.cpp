#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/app/BuiltWithSanitizer.h"
#include "engine/app/StartMemory.h"

namespace {

// This thread's.
long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);  // the helpers fault in the next part meanwhile
    return usage.ru_minflt;
}

// Each part goes to the heap once it is faulted in, in order; what is allocated once the first is
// there is already mapped, so writing it all costs next to no page faults.
TEST(StartMemory, WarmedPartsAreFaultedInMemoryTheNextAllocationsGet) {
    engine::StartMemory::AwaitFirst();  // nothing warmed yet: returns at once
    constexpr size_t kFirst = 8 << 20;
    engine::StartMemory::Warm({kFirst + (1 << 20), 16 << 20, 4 << 20});
    engine::StartMemory::AwaitFirst();
    const long before = MinorFaults();
    auto* screen = static_cast<char*>(std::malloc(kFirst));
    ASSERT_NE(nullptr, screen);
    std::memset(screen, 1, kFirst);
    asm volatile("" : : "r"(screen) : "memory");  // the writes happen
    const long faults = MinorFaults() - before;
    std::free(screen);
    engine::StartMemory::Warm({kFirst});  // one start warms once
    engine::StartMemory::AwaitFirst();
    if (engine::BuiltWithSanitizer() || std::thread::hardware_concurrency() < 3)
        GTEST_SKIP() << "nothing is warmed here (" << faults << " faults)";
    EXPECT_LT(faults, static_cast<long>(kFirst / 4096 / 20)) << faults;
}

}  // namespace
