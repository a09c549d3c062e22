#pragma once

#include <gtest/gtest.h>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace testsupport {

// The pixel at column x of row y counted from the bottom, as world space counts.
inline engine::Color AtFromBottom(const engine::PixelBuffer& frame, int x, int yFromBottom) {
    return frame.At(x, frame.height - 1 - yFromBottom);
}

// Colour channels within rounding of 8-bit blending; alpha is not compared.
inline void ExpectColor(engine::Color expected, engine::Color actual) {
    EXPECT_NEAR(expected.r, actual.r, 0.02f);
    EXPECT_NEAR(expected.g, actual.g, 0.02f);
    EXPECT_NEAR(expected.b, actual.b, 0.02f);
}

}  // namespace testsupport
