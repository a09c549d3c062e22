#pragma once

#include <filesystem>
#include <string>

#include "synth/AudioBuffer.h"

namespace synth {

// 16-bit PCM RIFF/WAVE bytes of a buffer (samples rounded, clipped to full scale).
std::string EncodeWav(const AudioBuffer& buffer);
// Writes the file atomically, creating its folder; throws std::runtime_error on failure.
void WriteWav(const std::filesystem::path& path, const AudioBuffer& buffer);
// Reads a 16-bit PCM WAV file; throws std::runtime_error when it is not one.
AudioBuffer ReadWav(const std::filesystem::path& path);

}  // namespace synth
