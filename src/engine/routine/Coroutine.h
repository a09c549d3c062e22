#pragma once

// The coroutine support of the standard library. Emscripten's libc++ 14 has it only under
// std::experimental; its names are brought into std there so that the engine's code is the same
// for every compiler.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
