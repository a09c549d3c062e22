/*
 * Drives the input state and the clock through a headless runtime, one frame per step. Events are
 * queued first and become visible to the static Input getters only after the next step, so each
 * check describes the frame just stepped. Queued positions count y from the top of the screen,
 * while the getters count it from the bottom.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "support/TestRuntime.h"

using namespace engine;

namespace {

InputEvent Button(int button, bool down, float x, float y) {
    InputEvent e;
    e.kind = InputEvent::Kind::PointerButton;
    e.button = button;
    e.down = down;
    e.position = {x, y};
    return e;
}

// Leaves button and down at their defaults, since the kind alone says which part of the touch this
// is.
InputEvent TouchAt(InputEvent::Kind kind, float x, float y) {
    InputEvent e;
    e.kind = kind;
    e.position = {x, y};
    return e;
}

class InputTest : public ::testing::Test {
  protected:
    testing_support::TestRuntime rt;
    // Bound to the runtime above, which must stay declared first because members are initialised
    // in that order.
    InputState& input = rt->input();
    // The height is needed to flip y: with 1920, a queued y of 1820 reads as 100.
    void SetUp() override { input.SetScreenHeight(1920); }
};

TEST_F(InputTest, ButtonDownHeldUpAcrossFrames) {
    input.Queue(Button(0, true, 100, 1820));
    rt.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 100)) << "origin moves to the bottom-left";
    // A step with no new events ends the "down" report after one frame, while the button stays
    // held until its release is queued.
    rt.Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    input.Queue(Button(0, false, 100, 1820));
    rt.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
}

// Down and up are reported apart from the held state, so a quick click is not lost even though the
// button ends the frame released.
TEST_F(InputTest, PressAndReleaseInOneFrameAreBothSeen) {
    input.Queue(Button(1, true, 0, 0));
    input.Queue(Button(1, false, 0, 0));
    rt.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(InputTest, FirstTouchGoesThroughItsPhases) {
    input.Queue(TouchAt(InputEvent::Kind::TouchBegan, 10, 1910));
    rt.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    rt.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    input.Queue(TouchAt(InputEvent::Kind::TouchMoved, 30, 1900));
    rt.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // From (10, 1910) to (30, 1900) is (10, 10) to (30, 20) after the flip, so moving up the
    // screen gives a positive y.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 10));
    input.Queue(TouchAt(InputEvent::Kind::TouchEnded, 30, 1900));
    rt.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch still counts during its last frame and is gone in the next.
    rt.Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

// One frame shows one phase, so the three queued events are spread over three steps in their
// order, each with its own position.
TEST_F(InputTest, ATapWithinOneFrameBeginsInThatFrameAndEndsInTheNext) {
    input.Queue(TouchAt(InputEvent::Kind::TouchBegan, 10, 1910));
    input.Queue(TouchAt(InputEvent::Kind::TouchEnded, 12, 1908));
    input.Queue(TouchAt(InputEvent::Kind::TouchBegan, 50, 1800));
    rt.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 10));
    rt.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(12, 12));
    rt.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began)
        << "the second tap's start comes after the first's end";
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(50, 120));
}

TEST_F(InputTest, KeysAndTextLastOneFrame) {
    InputEvent key;
    key.kind = InputEvent::Kind::Key;
    key.key = KeyCode::KeypadEnter;
    key.down = true;
    InputEvent text;
    text.kind = InputEvent::Kind::Text;
    text.text = "杂货";
    input.Queue(key);
    input.Queue(text);
    rt.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::KeypadEnter));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_EQ(Input::inputString(), "杂货");
    rt.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::KeypadEnter));
    // No release was queued, so the key is still held although its down report is over.
    EXPECT_TRUE(Input::GetKey(KeyCode::KeypadEnter));
    EXPECT_EQ(Input::inputString(), "");
}

TEST(TimeTest, HeadlessClockAdvancesByTheFixedFrame) {
    testing_support::TestRuntime rt(0.05);
    rt.Step(4);
    EXPECT_EQ(Time::frameCount(), 4);
    EXPECT_NEAR(Time::time(), 0.2, 1e-6);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    // A scale of 0 stops scaled time at 4 x 0.05 = 0.2, while unscaled time goes on to 5 x 0.05 =
    // 0.25.
    Time::SetTimeScale(0);
    rt.Step();
    EXPECT_NEAR(Time::time(), 0.2, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 0.25, 1e-6);
}

}  // namespace
