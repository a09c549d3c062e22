#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/render/Occlusion.h"

// What an opaque step covers is left out of the steps drawn before it: every pixel that would
// still show must be in exactly one of the parts drawn, and none outside the step.
namespace {

using engine::Occlusion;
using engine::PixelRect;

bool In(const PixelRect& r, int x, int y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

TEST(Occlusion, AStepUnderOneCoverIsLeftOutAndOneBesideItIsDrawnWhole) {
    Occlusion occlusion;
    occlusion.Cover({100, 100, 800, 1200});
    struct Case {
        PixelRect drawn;
        bool cuttable;
        std::vector<PixelRect> parts;
    };
    const Case cases[] = {
        {{200, 200, 300, 300}, true, {}},                   // inside
        {{100, 100, 800, 1200}, false, {}},                 // exactly under it
        {{0, 0, 90, 90}, true, {{0, 0, 90, 90}}},           // beside it
        {{0, 200, 300, 300}, false, {{0, 200, 300, 300}}},  // half under, not to be cut
        {{0, 200, 300, 300}, true, {{0, 200, 100, 300}}},   // half under: what is left
        {{95, 95, 10, 10}, true, {{95, 95, 10, 10}}},       // too little under it to cut
        {{0, 0, 1000, 1400},
         true,  // around it: four bands
         {{0, 0, 1000, 100}, {0, 1300, 1000, 100}, {0, 100, 100, 1200}, {900, 100, 100, 1200}}},
        {{0, 0, 0, 10}, true, {}},  // nothing drawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.drawn.x << "," << c.drawn.y << " " << c.drawn.w << "x" << c.drawn.h);
        std::vector<PixelRect> parts{{1, 2, 3, 4}};  // parts are appended to what is there
        occlusion.Visible(c.drawn, c.cuttable, parts);
        parts.erase(parts.begin());
        EXPECT_EQ(c.parts, parts);
    }
}

TEST(Occlusion, PartsHoldEveryUncoveredPixelOnceAndNothingOutsideTheStep) {
    std::mt19937 random(7);
    auto pick = [&](int most) { return static_cast<int>(random() % static_cast<unsigned>(most)); };
    for (int round = 0; round < 300; ++round) {
        Occlusion occlusion;
        std::vector<PixelRect> covers;
        for (int i = pick(12); i-- > 0;) {
            covers.push_back({pick(200) - 20, pick(200) - 20, 20 + pick(150), 20 + pick(150)});
            occlusion.Cover(covers.back());
        }
        const PixelRect drawn{pick(100), pick(100), 1 + pick(200), 1 + pick(200)};
        std::vector<PixelRect> parts;
        occlusion.Visible(drawn, true, parts);
        ASSERT_LE(parts.size(), 8u);
        for (int y = drawn.y - 1; y <= drawn.y + drawn.h; ++y)
            for (int x = drawn.x - 1; x <= drawn.x + drawn.w; ++x) {
                int holding = 0;
                for (const PixelRect& p : parts) holding += In(p, x, y) ? 1 : 0;
                bool covered = false;
                for (const PixelRect& c : covers) covered = covered || In(c, x, y);
                ASSERT_LE(holding, 1) << round << ": " << x << "," << y;
                const int expected = !In(drawn, x, y) ? 0 : covered ? holding : 1;
                ASSERT_EQ(expected, holding) << round << ": " << x << "," << y;
            }
    }
}

}  // namespace
