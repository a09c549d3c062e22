// The sounds the build renders with the synth, checked as the game will meet them: real WAV files in
// the data folder, read byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"

namespace {

struct Wav {
    int format = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<std::vector<double>> samples;  // per channel, in -1 .. 1

    size_t Frames() const { return samples.empty() ? 0 : samples[0].size(); }
    double Seconds() const { return static_cast<double>(Frames()) / sampleRate; }
};

uint32_t U32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}
uint16_t U16(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                 (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

// Parses the file strictly: any fault in the header or the chunk sizes fails the calling test.
void ReadWav(const std::filesystem::path& path, Wav& wav) {
    const auto bytes = engine::File::ReadAllText(path);
    ASSERT_TRUE(bytes.has_value()) << "missing " << path;
    const std::string& in = *bytes;
    ASSERT_GE(in.size(), 44u) << path;
    ASSERT_EQ(in.substr(0, 4), "RIFF") << path;
    ASSERT_EQ(in.substr(8, 4), "WAVE") << path;
    ASSERT_EQ(U32(in, 4), in.size() - 8) << "RIFF size of " << path;
    size_t at = 12;
    bool haveFormat = false;
    while (at + 8 <= in.size()) {
        const std::string id = in.substr(at, 4);
        const uint32_t size = U32(in, at + 4);
        ASSERT_LE(at + 8 + size, in.size()) << "chunk " << id << " of " << path << " runs past the end";
        if (id == "fmt ") {
            ASSERT_GE(size, 16u);
            wav.format = U16(in, at + 8);
            wav.channels = U16(in, at + 10);
            wav.sampleRate = static_cast<int>(U32(in, at + 12));
            wav.bitsPerSample = U16(in, at + 22);
            ASSERT_EQ(U32(in, at + 16), static_cast<uint32_t>(wav.sampleRate * wav.channels * 2))
                << "byte rate";
            ASSERT_EQ(U16(in, at + 20), wav.channels * 2) << "block align";
            haveFormat = true;
        } else if (id == "data") {
            ASSERT_TRUE(haveFormat) << "data before fmt in " << path;
            ASSERT_EQ(wav.format, 1) << "not PCM";
            ASSERT_EQ(wav.bitsPerSample, 16);
            ASSERT_GT(wav.channels, 0);
            ASSERT_EQ(size % (2u * wav.channels), 0u) << "data is not whole frames";
            const size_t frames = size / (2u * wav.channels);
            std::vector<int16_t> interleaved(frames * wav.channels);
            std::memcpy(interleaved.data(), in.data() + at + 8,
                        interleaved.size() * 2);  // little-endian host
            wav.samples.assign(wav.channels, std::vector<double>(frames));
            for (int c = 0; c < wav.channels; ++c) {
                double* out = wav.samples[c].data();
                const int16_t* from = interleaved.data() + c;
                for (size_t f = 0; f < frames; ++f) out[f] = from[f * wav.channels] / 32768.0;
            }
            return;
        }
        at += 8 + size + (size & 1);
    }
    FAIL() << "no data chunk in " << path;
}

double Peak(const Wav& wav) {
    double peak = 0;
    for (const auto& channel : wav.samples) {
        for (double s : channel) peak = std::max(peak, std::abs(s));
    }
    return peak;
}

double Db(double amplitude) {
    return 20.0 * std::log10(std::max(amplitude, 1e-12));
}

// Largest |sample| over frames [from, to) of every channel.
double MaxAbs(const Wav& wav, size_t from, size_t to) {
    double peak = 0;
    for (const auto& channel : wav.samples) {
        for (size_t i = from; i < to && i < channel.size(); ++i) peak = std::max(peak, std::abs(channel[i]));
    }
    return peak;
}

// The engine's clip loader, as the audio service will use it, reads the same format and length.
void ExpectTheGameLoads(const std::filesystem::path& path, const Wav& wav) {
    std::string error;
    const auto clip =
        engine::AudioClip::FromWav(path.stem().string(), *engine::File::ReadAllText(path), error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->channels, wav.channels);
    EXPECT_EQ(clip->frequency, wav.sampleRate);
    EXPECT_EQ(clip->samples, static_cast<int>(wav.Frames()));
}

std::filesystem::path Generated(const std::string& folder, const std::string& name) {
    return engine::Paths::DataRoot() / "Generated" / folder / (name + ".wav");
}

std::string SoundName(const testing::TestParamInfo<const char*>& info) {
    return info.param;
}

class EffectSound : public testing::TestWithParam<const char*> {};

// Short, clean, normalised: it starts and ends in silence with no step, and every effect reaches the
// same peak so none is drowned by another.
TEST_P(EffectSound, IsAShortCleanNormalisedMonoClip) {
    Wav wav;
    ASSERT_NO_FATAL_FAILURE(ReadWav(Generated("Sound", GetParam()), wav));
    ExpectTheGameLoads(Generated("Sound", GetParam()), wav);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.sampleRate, 44100);
    EXPECT_GE(wav.Seconds(), 0.05);
    EXPECT_LE(wav.Seconds(), 2.5);

    const double peak = Peak(wav);
    EXPECT_NEAR(Db(peak), -1.0, 0.1);
    const size_t frames = wav.Frames();
    const size_t oneMs = wav.sampleRate / 1000;
    EXPECT_LT(MaxAbs(wav, 0, 1), 1e-3) << "first sample";
    EXPECT_LT(MaxAbs(wav, frames - 1, frames), 1e-3) << "last sample";
    // The very start and end are ramps, not cuts.
    EXPECT_LT(MaxAbs(wav, 0, oneMs / 2), 0.1 * peak) << "first half millisecond";
    EXPECT_LT(MaxAbs(wav, frames - 2 * oneMs, frames), 0.05 * peak) << "last two milliseconds";
}

INSTANTIATE_TEST_SUITE_P(Sounds, EffectSound,
                         testing::Values("btn_click", "win", "win_imgmove", "fail", "tile_align",
                                         "pass_level", "bounce", "number_change"),
                         SoundName);

class MusicTrack : public testing::TestWithParam<const char*> {};

// A background track loops: its file is cut where the music is quiet, so a fresh start begins from
// silence and a repeat passes the seam without a click; and no half second anywhere, the seam
// included, falls silent.
TEST_P(MusicTrack, IsAStereoLoopWithoutClickOrGap) {
    Wav wav;
    ASSERT_NO_FATAL_FAILURE(ReadWav(Generated("Music", GetParam()), wav));
    ExpectTheGameLoads(Generated("Music", GetParam()), wav);
    ASSERT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.sampleRate, 44100);
    EXPECT_GE(wav.Seconds(), 45.0);
    EXPECT_LE(wav.Seconds(), 90.0);
    const double peak = Peak(wav);
    EXPECT_NEAR(Db(peak), -1.0, 0.1);

    const size_t frames = wav.Frames();
    const double* left = wav.samples[0].data();
    const double* right = wav.samples[1].data();
    const size_t fiveMs = wav.sampleRate / 200;
    EXPECT_LT(MaxAbs(wav, 0, 1), 1e-3) << "first sample";
    EXPECT_LT(MaxAbs(wav, 0, fiveMs), peak * 0.03) << "the file starts where the music is loud";
    EXPECT_LT(MaxAbs(wav, frames - fiveMs, frames), peak * 0.03) << "the file ends where the music is loud";
    for (const auto& channel : wav.samples) {
        const double* x = channel.data();
        double sum = 0;
        double jumps = 0;
        for (size_t i = 1; i < frames; ++i) {
            sum += x[i];
            jumps += std::abs(x[i] - x[i - 1]);
        }
        EXPECT_LT(std::abs(sum / frames), 1e-3) << "DC offset";
        EXPECT_LE(std::abs(channel.front() - channel.back()), jumps / frames) << "step at the seam";
    }

    // Energy over half-second windows hopping through the loop and on across the seam.
    const size_t window = wav.sampleRate / 2;
    std::vector<double> energyBefore(frames + window + 1, 0.0);
    for (size_t i = 0; i < frames + window; ++i) {
        const size_t at = i < frames ? i : i - frames;
        energyBefore[i + 1] = energyBefore[i] + left[at] * left[at] + right[at] * right[at];
    }
    double quietest = 1.0;
    for (size_t start = 0; start < frames; start += window / 8) {
        const double energy = energyBefore[start + window] - energyBefore[start];
        quietest = std::min(quietest, std::sqrt(energy / static_cast<double>(2 * window)));
    }
    EXPECT_GT(Db(quietest), -45.0) << "the music falls silent somewhere";
}

INSTANTIATE_TEST_SUITE_P(Sounds, MusicTrack, testing::Values("bgm_1", "bgm_2", "bgm_3"), SoundName);

}  // namespace
