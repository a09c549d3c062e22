#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/io/FileSystem.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

// The title menu's music reaches the sound card: the game runs with SDL's disk audio driver
// (and its window on SDL's dummy video driver), which writes every mixed sample to a file.
TEST(MusicAudible, TheTitleMenuPlaysMusicThatIsNotSilent) {
    testsupport::TempDir scratch;
    const auto raw = scratch / "mixed.raw";
    const auto run = testsupport::RunBuiltProgram(
        "tidyshop", {"--scene", "menu-main", "--frames", "150", "--data-dir", (scratch / "data").string()},
        scratch.path(),
        {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw.string(),
         "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string bytes = engine::File::ReadAllText(raw).value_or("");
    ASSERT_GT(bytes.size(), 44100u) << "less than a quarter second of sound was mixed";
    // Signed 16-bit samples: count those that are not silence.
    size_t loud = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::int16_t sample;
        std::memcpy(&sample, bytes.data() + i, 2);
        if (sample > 300 || sample < -300) ++loud;
    }
    EXPECT_GT(loud, bytes.size() / 2 / 20) << "the mixed sound is (almost) silent";
}
