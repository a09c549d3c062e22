/*
 * Builds a 44-byte PCM header followed by zero samples, two bytes for each frame.
 */
#include "support/SilentWav.h"

#include "support/Bytes.h"

namespace testsupport {
std::string SilentWav(uint32_t frames, uint32_t sampleRate) {
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
    Put32(out, 36 + frames * 2);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, sampleRate);
    Put32(out, sampleRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, frames * 2);
    out += std::string(static_cast<size_t>(frames) * 2, '\0');
    return out;
}

}  // namespace testsupport
