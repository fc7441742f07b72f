// Animator states, triggers, bools and timed events, driven by the frame.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Animator.h"
#include "support/TestApp.h"

namespace qv::test {
namespace {

class Crowd : public Component {
public:
    int steps = 0, cheers = 0;
    void Step() { ++steps; }
    void Cheer() { ++cheers; }
};

AnimationClip Clip(float length, bool loop, std::vector<AnimationEvent> events = {}, std::string next = {}) {
    AnimationClip c;
    c.length = length;
    c.loop = loop;
    c.events = std::move(events);
    c.next = std::move(next);
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        go = &app.engine().activeScene().CreateGameObject("Crowd");
        crowd = &go->AddComponent<Crowd>();
        anim = &go->AddComponent<Animator>();
        anim->AddState("Idle", Clip(1, true));
        anim->AddState("Run", Clip(0.5f, true, {{0.25f, "Step", Animator::Call(*crowd, &Crowd::Step)}}));
        anim->AddState("Jump",
                       Clip(0.4f, false, {{0.0f, "Cheer", Animator::Call(*crowd, &Crowd::Cheer)}}, "Idle"));
        anim->AddTransition("Idle", "Run", "Run");
        anim->AddTransition("*", "Jump", "Jump");
        anim->AddTransition("Run", "Idle", "Stop", true);
    }
    TestApp app{0.05};
    GameObject* go = nullptr;
    Crowd* crowd = nullptr;
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, TriggerSwitchesStateAndEventsFireEachLoop) {
    EXPECT_EQ(anim->currentState(), "Idle");
    app.Run(1.0);
    EXPECT_EQ(crowd->steps, 0);
    anim->SetTrigger("Run");
    app.Frame();
    EXPECT_EQ(anim->currentState(), "Run");
    app.Run(1.0);  // two loops of 0.5 s, one step event in each
    EXPECT_EQ(crowd->steps, 2);
}

TEST_F(AnimatorTest, TriggerWithoutATransitionIsKeptUntilOneApplies) {
    anim->SetBool("Stop", false);
    anim->SetTrigger("Run");
    app.Frame();
    ASSERT_EQ(anim->currentState(), "Run");
    anim->SetTrigger("Run");  // no Run -> Run transition: stays set
    app.Frame();
    EXPECT_EQ(anim->currentState(), "Run");
    anim->SetBool("Stop", true);
    app.Frame();
    EXPECT_EQ(anim->currentState(), "Idle");
    anim->SetBool("Stop", false);
    app.Frame();
    EXPECT_EQ(anim->currentState(), "Run");  // the kept trigger now applies
}

TEST_F(AnimatorTest, OneShotStateFiresItsStartEventAndReturns) {
    anim->SetTrigger("Jump");
    app.Frame();
    EXPECT_EQ(anim->currentState(), "Jump");
    EXPECT_EQ(crowd->cheers, 1);
    app.Run(0.5);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(crowd->cheers, 1);
}

TEST_F(AnimatorTest, EventsStandStillAtTimeScaleZeroAndStopWithTheTarget) {
    anim->SetTrigger("Run");
    app.Frame();
    Time::timeScale = 0;
    app.Run(2.0);
    Time::timeScale = 1;
    EXPECT_EQ(crowd->steps, 0);
    // An event whose component is gone does nothing: the animator plays on through the event times.
    Destroy(*crowd);
    app.Frame();
    ASSERT_EQ(go->GetComponent<Crowd>(), nullptr);
    float before = anim->stateTime();
    app.Run(0.6);  // past the event time at least once, not a whole number of loops
    EXPECT_EQ(anim->currentState(), "Run");
    EXPECT_NE(anim->stateTime(), before);
}

}  // namespace
}  // namespace qv::test
