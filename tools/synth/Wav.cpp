/*
 * Converts float channel buffers to 16-bit PCM WAV bytes and back. Writing builds a 44-byte header
 * and the interleaved samples in memory, then hands the finished string to the file layer in one
 * call. Reading loads the whole file, walks its chunks in order and returns at the first data
 * chunk, so the format chunk has to come before it. Both directions scale by 32767, so a sample
 * that is read and written again keeps its value.
 */
#include "synth/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/io/FileSystem.h"

namespace synth {
namespace {

// Shifting fixes the order as little-endian on any host: 0x01020304 goes out as 04 03 02 01.
void PutU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
void PutU16(std::string& out, uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}
// The caller checks that four bytes exist at `at`. The cast to uint8_t stops bytes from 0x80 up
// from sign-extending over the higher ones.
uint32_t GetU32(const std::string& in, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(in[at + i]);
    return value;
}
uint16_t GetU16(const std::string& in, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(in[at]) | (static_cast<uint8_t>(in[at + 1]) << 8));
}

}  // namespace

std::string EncodeWav(const AudioBuffer& buffer) {
    const auto channels = static_cast<uint16_t>(buffer.channels.size());
    const auto frames = static_cast<uint32_t>(buffer.Frames());
    const uint32_t dataBytes = frames * channels * 2;
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // Counts everything after this field, so the header adds 44 - 8 = 36; 100 mono frames give
    // 236.
    PutU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, channels);
    PutU32(out, static_cast<uint32_t>(buffer.sampleRate));
    PutU32(out, static_cast<uint32_t>(buffer.sampleRate) * channels * 2);
    PutU16(out, static_cast<uint16_t>(channels * 2));
    PutU16(out, 16);
    out += "data";
    PutU32(out, dataBytes);
    out.resize(44 + static_cast<size_t>(dataBytes));
    char* cursor = out.data() + 44;
    for (uint32_t frame = 0; frame < frames; ++frame) {
        for (const auto& channel : buffer.channels) {
            // Clamping comes before the cast, since converting an out-of-range double to int16_t
            // is undefined. 0.5 becomes 16384 and -1.0 becomes -32767; only input below -1 can
            // reach -32768.
            const double scaled = std::clamp(std::round(channel[frame] * 32767.0), -32768.0, 32767.0);
            const auto bits = static_cast<uint16_t>(static_cast<int16_t>(scaled));
            *cursor++ = static_cast<char>(bits & 0xFF);
            *cursor++ = static_cast<char>(bits >> 8);
        }
    }
    return out;
}

void WriteWav(const std::filesystem::path& path, const AudioBuffer& buffer) {
    if (path.has_parent_path() && !engine::File::CreateDirectory(path.parent_path())) {
        throw std::runtime_error(fmt::format("cannot create the folder of {}", path.string()));
    }
    engine::File::WriteAllTextAtomic(path, EncodeWav(buffer));
}

AudioBuffer ReadWav(const std::filesystem::path& path) {
    std::string error;
    const auto bytes = engine::File::ReadAllText(path, error, engine::File::kBundleLimit);
    if (!bytes) throw std::runtime_error(fmt::format("cannot read {}: {}", path.string(), error));
    const std::string& in = *bytes;
    if (in.size() < 12 || in.compare(0, 4, "RIFF") != 0 || in.compare(8, 4, "WAVE") != 0) {
        throw std::runtime_error(fmt::format("{} is not a RIFF/WAVE file", path.string()));
    }
    AudioBuffer buffer;
    int channels = 0;
    size_t at = 12;
    while (at + 8 <= in.size()) {
        const std::string id = in.substr(at, 4);
        const uint32_t size = GetU32(in, at + 4);
        const size_t body = at + 8;
        if (body + size > in.size())
            throw std::runtime_error(fmt::format("{}: chunk '{}' is cut short", path.string(), id));
        if (id == "fmt ") {
            // The bit depth sits in bytes 14 and 15, so the size is tested before it is read.
            if (size < 16 || GetU16(in, body) != 1 || GetU16(in, body + 14) != 16) {
                throw std::runtime_error(fmt::format("{}: only 16-bit PCM is read", path.string()));
            }
            channels = GetU16(in, body + 2);
            buffer.sampleRate = static_cast<int>(GetU32(in, body + 4));
        } else if (id == "data") {
            if (channels < 1) throw std::runtime_error(fmt::format("{}: data before format", path.string()));
            // Division drops an incomplete last frame: 10 bytes of stereo give 2 frames.
            const size_t frames = size / (2u * channels);
            buffer.channels.assign(channels, std::vector<float>(frames));
            for (size_t frame = 0; frame < frames; ++frame) {
                for (int c = 0; c < channels; ++c) {
                    const auto sample = static_cast<int16_t>(GetU16(in, body + (frame * channels + c) * 2));
                    buffer.channels[c][frame] = static_cast<float>(sample / 32767.0);
                }
            }
            return buffer;
        }
        // Chunks start on even offsets, so an odd size is followed by a pad byte: 5 bytes occupy
        // 6. Unrecognised chunks are skipped here too.
        at = body + size + (size & 1);
    }
    throw std::runtime_error(fmt::format("{}: no data chunk", path.string()));
}

}  // namespace synth
