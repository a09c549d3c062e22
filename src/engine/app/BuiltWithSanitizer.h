#pragma once

namespace engine {

// Whether this build runs under AddressSanitizer, ThreadSanitizer or LeakSanitizer, which bring
// their own allocator and read what is still held at exit.
constexpr bool BuiltWithSanitizer() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(leak_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

}  // namespace engine
