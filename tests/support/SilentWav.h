#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// A silent mono 16-bit WAV file of `frames` samples at `sampleRate`: its length tells clips apart.
std::string SilentWav(uint32_t frames, uint32_t sampleRate);

}  // namespace testsupport
