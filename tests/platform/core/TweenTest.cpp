// Ease curves at key times and tween behaviour (delay, loops, time scale, targets).
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "support/TestApp.h"

using namespace qv;

TEST(EaseCurves, ValuesAtKeyTimes) {
    // InBack mirrors OutBack, as InBack(t) = 1 - OutBack(1 - t): the peak 1.0998 at 0.58 becomes
    // the dip -0.0998 at 0.42. InOutSine at 0.25 is (1 - cos(pi/4)) / 2 = 0.1464.
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::OutBack, 0.0f, 0.0f},       {Ease::OutBack, 1.0f, 1.0f},
        {Ease::OutBack, 0.58f, 1.0998f},  // the overshoot peak
        {Ease::InBack, 0.42f, -0.0998f},  // the dip before it starts
        {Ease::InBack, 1.0f, 1.0f},         {Ease::OutElastic, 0.0f, 0.0f},    {Ease::OutElastic, 1.0f, 1.0f},
        {Ease::OutElastic, 0.075f, 1.0f},    // the sine's first zero: (t - p/4) = 0
        {Ease::OutElastic, 0.15f, 1.3536f},  // first crest: 2^-1.5 * sin(pi/2) + 1
        {Ease::InOutSine, 0.5f, 0.5f},      {Ease::InOutSine, 0.25f, 0.1464f},
    };
    for (auto& c : cases)
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 2e-3f)
            << static_cast<int>(c.ease) << " at " << c.t;
}

namespace {
// Frames last 0.01 s. Members are initialised in the order written, so the app exists before the
// object is created, and `t` can refer to `go`.
struct TweenTest : ::testing::Test {
    test::TestApp app{0.01};
    GameObject& go = GameObject::Create("Target");
    Transform& t = go.transform();
};
}  // namespace

TEST_F(TweenTest, ScaleFromZeroJumpsAtOnceHoldsItsDelayAndEndsAtItsOwnSize) {
    // The tween ends at the scale it finds when it is created, so the size has to be set first.
    t.SetLocalScale({2, 2, 2});
    Tweens::ScaleFrom(t, Vector3::zero(), 0.5f)->SetDelay(0.3f).SetEase(Ease::OutBack);
    // Checked before a frame has run: the object must not show at full size while the delay
    // passes.
    EXPECT_EQ(t.localScale(), Vector3::zero());
    app.Run(0.29);
    EXPECT_EQ(t.localScale(), Vector3::zero());
    app.Run(0.3 + 0.01);  // 0.29 s into the tween (~t 0.58): the out-back peak
    // The curve is flat around its peak, so a frame more or less still gives about 2 * 1.1 = 2.2.
    EXPECT_NEAR(t.localScale().x, 2 * 1.1f, 0.02f);
    app.Run(0.3);
    // The 0.3 s delay and 0.5 s duration are over, and the end value is set exactly, so no
    // tolerance is needed.
    EXPECT_EQ(t.localScale(), Vector3(2, 2, 2));
}

TEST_F(TweenTest, PopInStaggersElementsByFifteenHundredths) {
    GameObject& b = GameObject::Create("B");
    PopIn({Ref<GameObject>(go), Ref<GameObject>(b)});
    // After 0.1 s the first element is growing while the second still waits for its 0.15 s to
    // pass.
    app.Run(0.1);
    EXPECT_GT(t.localScale().x, 0.0f);
    EXPECT_EQ(b.transform().localScale(), Vector3::zero());
    app.Run(0.6);
    EXPECT_EQ(t.localScale(), Vector3::one());
    EXPECT_EQ(b.transform().localScale(), Vector3::one());
}

TEST_F(TweenTest, YoyoLoopsPlayEverySecondCycleBackwardsAndRotateTo360TurnsTheFullCircle) {
    // 360 degrees is the same pose as 0, so a tween along the shortest turn would not move at all.
    // Linear over 1 s, this one passes 90 at 0.25 s and 270 at 0.75 s.
    Tweens::LocalRotateTo(t, {0, 0, 360}, 1.0f)->SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    app.Run(0.25);
    EXPECT_NEAR(t.localEulerAngles().z, 90, 1.5);
    app.Run(0.5);
    EXPECT_NEAR(t.localEulerAngles().z, 270, 1.5);
    app.Run(0.5);  // 1.25 s: on the way back, at 270 again
    EXPECT_NEAR(t.localEulerAngles().z, 270, 1.5);
}

TEST_F(TweenTest, PunchSwingsAroundTheStartAndEndsExactlyThere) {
    t.SetLocalScale({1, 1, 1});
    Tweens::PunchScale(t, {0.3f, 0.3f, 0.3f}, 1.0f);
    app.Run(0.05);
    EXPECT_GT(t.localScale().x, 1.05f) << "the first swing goes towards the punch";
    bool below = false;
    // The dip falls between two checks, so the scale is sampled after every frame and `below`
    // remembers if it was ever under 0.99.
    for (int i = 0; i < 50; ++i) {
        app.Frame();
        below |= t.localScale().x < 0.99f;
    }
    EXPECT_TRUE(below) << "then it swings back past the start";
    app.Run(1.0);
    EXPECT_EQ(t.localScale(), Vector3::one());
}

TEST_F(TweenTest, ScaledTweensPauseWithTheGameAndIndependentOnesDoNot) {
    GameObject& other = GameObject::Create("Other");
    Tweens::ScaleTo(t, {3, 3, 3}, 1.0f)->SetEase(Ease::Linear);
    // SetUpdate(true) makes this tween ignore the time scale. Halfway through its second it stands
    // between 1 and 3, at 2, while the other has not moved.
    Tweens::ScaleTo(other.transform(), {3, 3, 3}, 1.0f)->SetEase(Ease::Linear).SetUpdate(true);
    Time::timeScale = 0;
    app.Run(0.5);
    EXPECT_EQ(t.localScale(), Vector3::one());
    EXPECT_NEAR(other.transform().localScale().x, 2.0f, 0.03f);
}

TEST_F(TweenTest, KillingByTargetAndDestroyingTheTargetStopTheTween) {
    bool completed = false;
    Tweens::ScaleTo(t, {3, 3, 3}, 1.0f)->OnComplete([&] { completed = true; });
    // Returns how many tweens were stopped. No frame has run yet, so the scale is still 1
    // afterwards, and a plain kill skips OnComplete.
    EXPECT_EQ(Tweens::Kill(go), 1);
    app.Run(1.5);
    EXPECT_FALSE(completed);
    EXPECT_EQ(t.localScale(), Vector3::one());
    Tweens::ScaleTo(t, {3, 3, 3}, 1.0f)->OnComplete([&] { completed = true; });
    // `go` and `t` must not be read after this, so only the flag and the engine's tween count are
    // checked.
    Destroy(go);
    app.Run(1.5);
    EXPECT_FALSE(completed);
    EXPECT_EQ(app.engine().tweens().count(), 0u);
}

TEST_F(TweenTest, CompleteOnKillAndFloatTweens) {
    // Both locals are captured by reference and must outlive the tween.
    float v = 0;
    bool done = false;
    Tweens::Float(go, 0, 10, 1.0f, [&](float x) { v = x; })->SetEase(Ease::Linear).OnComplete([&] {
        done = true;
    });
    app.Run(0.5);
    EXPECT_NEAR(v, 5, 0.2);
    // With true the kill first completes the tween: the setter receives 10 and OnComplete runs
    // inside this call, with no frame needed.
    Tweens::Kill(go, true);
    EXPECT_EQ(v, 10);
    EXPECT_TRUE(done);
}
