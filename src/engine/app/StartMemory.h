#pragma once

#include <cstddef>
#include <initializer_list>

namespace engine {

// The memory the main thread of a start takes at once (the screen, the pages of the first
// frame), faulted in on helper threads while it starts. Here the kernel takes over a microsecond
// to map each fresh 4 KB page on first touch, and faults taken side by side on several threads
// cost a fraction of the same faults one after another.
//
// Warming also sets the main thread's heap up to hand that memory on: large blocks taken from the
// heap instead of mappings of their own that go back to the system when freed (the steady state
// glibc reaches by itself once large blocks have been freed; the renderer still returns free
// memory past its own bound). The other threads keep heaps of their own: sharing the main one
// made them wait for each other (a screen's first frame, its copies made side by side, 1.3 ms
// slower). Nothing is warmed in the browser, under a sanitizer, with fewer than three processors,
// or with TIDYSHOP_WARM_START=0.
class StartMemory {
  public:
    // Starts faulting in the parts, one after another, on helper threads; each goes to the heap
    // as soon as it is done, for the allocations that follow to take. The caller goes on with its
    // start. Once a start has warmed memory, later calls do nothing.
    static void Warm(std::initializer_list<size_t> parts);
    // Waits until the first part is on the heap.
    static void AwaitFirst();
    // Once the start is over: what of the warmed memory its first frames did not take goes back
    // to the system.
    static void Settle();
};

}  // namespace engine
