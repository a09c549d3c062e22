// The libFuzzer entry of one reader, chosen by TIDY_FUZZ_TARGET when the fuzzer is built.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/log/Log.h"
#include "targets/FuzzTargets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Prepare();
    if (!fuzz::FindTarget(TIDY_FUZZ_TARGET)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::Target* target = fuzz::FindTarget(TIDY_FUZZ_TARGET);
    target->run(std::string_view(reinterpret_cast<const char*>(data), size));
    // The captured log lines would grow with every input and look like a leak to the fuzzer.
    engine::Log::ClearCapture();
    return 0;
}
