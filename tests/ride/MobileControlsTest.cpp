// The accelerator level rises and falls by fixed steps per frame; the steer buttons set the direction.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "ride/MobileControls.h"
#include "ride/RideTestSupport.h"

namespace qv::test {
namespace {

// Each test gets its own app and control at 60 frames a second. The handlers are called directly,
// and frames are advanced by hand, so the expected levels can be counted in frames.
class MobileControlsTest : public ::testing::Test {
protected:
    MobileControlsTest() : app_(1.0 / 60) {
        GameObject& go = GameObject::Create("Controls");
        mc_ = &go.AddComponent<MobileControls>();
        // Keyboard input is off so that it cannot interfere with the direct calls; the last test
        // turns it back on.
        mc_->keyboardDrivesButtons = false;
        app_.Frame();
    }
    TestApp app_;
    MobileControls* mc_;
};

TEST_F(MobileControlsTest, HoldingTheAcceleratorPassesOneAfter143FramesAndStopsAt1007) {
    mc_->AccPointerDown();
    int frames = 0;
    // The limit of 1000 frames turns a level that never passes 1 into a failed count instead of an
    // endless loop.
    while (mc_->val <= 1.0f && frames < 1000) {
        app_.Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 143);
    app_.Frames(200);
    EXPECT_LE(mc_->val, 1.0071f);
    EXPECT_GT(mc_->val, 1.0f);
}

TEST_F(MobileControlsTest, ReleasedItFallsByTwoHundredthsAndSettlesJustUnderATenth) {
    mc_->val = 1.0f;
    mc_->AccPointerUp();
    app_.Frame();
    EXPECT_NEAR(mc_->val, 0.98f, 1e-5f);
    // From 1.0 in steps of 0.02, 45 frames reach about 0.10 and 46 about 0.08. Rounding decides
    // which side of a tenth the 45th lands on, hence the range, and 100 frames are more than
    // enough.
    app_.Frames(100);
    EXPECT_GE(mc_->val, 0.08f);
    EXPECT_LT(mc_->val, 0.1f);
    const float settled = mc_->val;
    app_.Frames(50);
    EXPECT_EQ(mc_->val, settled) << "a small creeping torque stays";
}

TEST_F(MobileControlsTest, SteerButtonsSetTheDirection) {
    struct Step {
        void (*press)(MobileControls&);
        float steer;
        bool left, right;
    };
    // The rows run in order on one control, and each starts from the buttons the previous one left
    // held. No frame passes between them, so the handlers must set the direction at once.
    const Step steps[] = {
        {[](MobileControls& m) { m.LeftButtonPointerDown(); }, -1, true, false},
        {[](MobileControls& m) { m.RightButtonPointerDown(); }, 1, true,
         true},  // both held: the last one wins
        {[](MobileControls& m) { m.RightButtonPointerUp(); }, 0, true,
         false},  // left still held, yet straight
        {[](MobileControls& m) { m.LeftButtonPointerUp(); }, 0, false, false},
        {[](MobileControls& m) { m.RightButtonPointerDown(); }, 1, false, true},
    };
    for (const Step& s : steps) {
        s.press(*mc_);
        EXPECT_EQ(mc_->SteerVal, s.steer);
        EXPECT_EQ(mc_->LeftButtonPressed, s.left);
        EXPECT_EQ(mc_->RightButtonPressed, s.right);
    }
}

TEST_F(MobileControlsTest, ArrowsAndWasdPressTheSameButtons) {
    mc_->keyboardDrivesButtons = true;
    struct Key {
        KeyCode key;
        // A pointer to member lets one table check a different flag for each key.
        bool MobileControls::*flag;
        float steer;
    };
    const Key keys[] = {{KeyCode::UpArrow, &MobileControls::CanInc, 0},
                        {KeyCode::W, &MobileControls::CanInc, 0},
                        {KeyCode::LeftArrow, &MobileControls::LeftButtonPressed, -1},
                        {KeyCode::A, &MobileControls::LeftButtonPressed, -1},
                        {KeyCode::RightArrow, &MobileControls::RightButtonPressed, 1},
                        {KeyCode::D, &MobileControls::RightButtonPressed, 1}};
    for (const Key& k : keys) {
        Input::InjectKey(k.key, true);
        app_.Frame();
        EXPECT_TRUE(mc_->*k.flag) << KeyCodeName(k.key);
        EXPECT_EQ(mc_->SteerVal, k.steer);
        // The key is released and a frame run before the next row; otherwise a held key would
        // leave its flag or direction set for the key that follows.
        Input::InjectKey(k.key, false);
        app_.Frame();
        EXPECT_FALSE(mc_->*k.flag) << KeyCodeName(k.key);
    }
}

}  // namespace
}  // namespace qv::test
