// Keys, axes and touches through the input queue, on the deterministic clock.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "support/TestApp.h"

namespace qv::test {
namespace {

// Input state is static and shared by all tests, so it is cleared before and after each one. The
// app is built before SetUp and destroyed after TearDown.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    TestApp app{0.02};
};

TEST_F(InputTest, KeyDownLastsExactlyOneFrame) {
    Input::InjectKey(KeyCode::Escape, true);
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));  // applies from the next frame
    app.Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    app.Frame();
    // No new event arrived, so the down edge is gone while the key still counts as held.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Input::InjectKey(KeyCode::Escape, false);
    app.Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, PressAndReleaseInOneFrameStillReportsTheDown) {
    Input::InjectKey(KeyCode::Space, true);
    Input::InjectKey(KeyCode::Space, false);
    // Both events are applied in the same frame. The edges are kept apart from the held state, so
    // a quick tap is not lost even though GetKey is already false.
    app.Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

TEST_F(InputTest, AxesRampTowardsTheHeldDirectionAndBack) {
    Input::InjectKey(KeyCode::D, true);
    app.Frame();  // the first frame applies the key
    // The raw axis jumps to its full value at once; only GetAxis ramps.
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    for (int i = 0; i < 5; ++i) {
        app.Frame();
        Input::GetAxis("Horizontal");  // read every frame, as a controller does
    }
    // The tolerance of 0.07 leaves room for one frame more or less, which is 3 * 0.02 = 0.06.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 0.07f);  // 3 units/s for ~0.1 s
    app.Run(1.0);
    // Another second at 3 units/s would lead far past 1, so the value is clamped there.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    // Reversing snaps through zero.
    Input::InjectKey(KeyCode::D, false);
    // Released and pressed in the same frame. Ramping down from 1 would take a third of a second,
    // but the value must be at or below zero after one frame.
    Input::InjectKey(KeyCode::LeftArrow, true);
    app.Frame();
    EXPECT_LE(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    // Both directions cancel; W and the up arrow are the same axis.
    Input::InjectKey(KeyCode::RightArrow, true);
    Input::InjectKey(KeyCode::W, true);
    Input::InjectKey(KeyCode::UpArrow, true);
    app.Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    // Two keys held for the same direction still give 1, not 2.
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    // An unknown axis name reads as 0 instead of failing.
    EXPECT_EQ(Input::GetAxis("Nonexistent"), 0.0f);
}

TEST_F(InputTest, FirstTouchActsAsTheMouse) {
    // The touch is injected under id 3 throughout, while GetTouch(0) asks by position in the list
    // of current touches.
    Input::InjectTouch(3, PointerAction::Down, {100, 200});
    app.Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 200));
    Input::InjectTouch(3, PointerAction::Move, {130, 200});
    app.Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, 0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    // A frame without an event for the touch turns it from Moved to Stationary.
    app.Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::InjectTouch(3, PointerAction::Up, {130, 200});
    app.Frame();
    // A lifted touch stays listed for one more frame so that its end can be seen; the count drops
    // to 0 in the next.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    app.Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ReleaseAllLetsHeldKeysGo) {
    Input::InjectKey(KeyCode::A, true);
    Input::InjectMouseButton(0, true, {5, 5});
    app.Frame();
    Input::ReleaseAll();
    app.Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    // The forced release shows up as a normal key-up edge in the next frame.
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, KeyNamesOfTheAutomationDriver) {
    EXPECT_EQ(KeyCodeFromName("Escape"), KeyCode::Escape);
    // Two names lead to the same key. Lower-case letters and bare digits are accepted, and an
    // unknown name gives None.
    EXPECT_EQ(KeyCodeFromName("Back"), KeyCode::Escape);
    EXPECT_EQ(KeyCodeFromName("w"), KeyCode::W);
    EXPECT_EQ(KeyCodeFromName("7"), KeyCode::Alpha7);
    EXPECT_EQ(KeyCodeFromName("LeftArrow"), KeyCode::LeftArrow);
    EXPECT_EQ(KeyCodeFromName("Bogus"), KeyCode::None);
    // Compares the characters, as comparing the C strings directly would compare addresses.
    EXPECT_STREQ(KeyCodeName(KeyCode::F12), "F12");
}

}  // namespace
}  // namespace qv::test
