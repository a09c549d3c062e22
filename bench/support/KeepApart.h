#pragma once

// A function kept whole and under its own name, so that callgrind can toggle on it; clang has no
// noipa, and noinline is what it needs.
#if defined(__clang__)
#define KEEP_APART __attribute__((noinline))
#else
#define KEEP_APART __attribute__((noipa))
#endif
