// Routines and named timers: scaled and real waits, time scale 0, ownership.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "support/TestApp.h"

using namespace qv;

namespace {
struct Host : Component {
    std::vector<std::string> log;
    Routine Waits(double scaled) {
        // Logged before the first wait, so it shows whether StartCoroutine runs the body at once
        // or only on a later frame.
        log.push_back("begin");
        co_await Seconds(scaled);
        log.push_back("scaled");
    }
    Routine Real(double seconds) {
        co_await RealSeconds(seconds);
        log.push_back("real");
    }
    Routine Child() {
        co_await NextFrame();
        log.push_back("child");
    }
    Routine Parent() {
        co_await Child();
        log.push_back("parent");
    }
    Routine Frames() {
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame();
            log.push_back("frame" + std::to_string(Time::frameCount));
        }
    }
    Routine EndOfFrameWait() {
        co_await EndOfFrame();
        log.push_back("eof");
    }
    // Off by default, as a line from LateUpdate in every frame would upset the tests that compare
    // the whole log.
    bool logLate = false;
    void LateUpdate() override {
        if (logLate) log.push_back("late");
    }
};

struct RoutineTimerTest : ::testing::Test {
    test::TestApp app{0.1};
    // Must stay below app: members are initialised in the order of declaration, and creating an
    // object needs the engine to exist.
    Host& host = GameObject::Create("Host").AddComponent<Host>();
    void SetUp() override {
        // Takes the host through its first frame, so that the tests begin with a component that
        // has already started.
        app.Frame();
        host.log.clear();
    }
};
}  // namespace

TEST_F(RoutineTimerTest, RoutineRunsAtOnceToItsFirstWaitAndScaledWaitStandsStillAtTimeScaleZero) {
    host.StartCoroutine(host.Waits(1.0));
    EXPECT_EQ(host.log, std::vector<std::string>{"begin"});
    app.Run(0.5);
    Time::timeScale = 0;
    app.Run(5.0);
    EXPECT_EQ(host.log.size(), 1u) << "no scaled time passes while paused";
    Time::timeScale = 1;
    // Brings the scaled time to 0.9 s, as the 5 s at scale 0 count for nothing. The 0.2 s that
    // follow make 1.1 s and pass the wait of 1 s.
    app.Run(0.4);
    EXPECT_EQ(host.log.size(), 1u);
    app.Run(0.2);
    EXPECT_EQ(host.log.back(), "scaled");
}

TEST_F(RoutineTimerTest, RealWaitIgnoresTheTimeScale) {
    // The scale is static and this test does not put it back; constructing the next TestApp does,
    // which ProcessStateTest checks.
    Time::timeScale = 0;
    host.StartCoroutine(host.Real(1.0));
    app.Run(0.95);
    EXPECT_TRUE(host.log.empty());
    // Comes to 1.05 s of real time, just past the wait of 1 s, with the scale still at 0.
    app.Run(0.1);
    EXPECT_EQ(host.log, std::vector<std::string>{"real"});
}

TEST_F(RoutineTimerTest, AwaitingAnotherRoutineWaitsForItsEnd) {
    host.StartCoroutine(host.Parent());
    app.Frame();
    app.Frame();
    // Fatal, so that the indexing below cannot run past the end of a short log.
    ASSERT_GE(host.log.size(), 2u);
    EXPECT_EQ(host.log[0], "child");
    EXPECT_EQ(host.log[1], "parent");
}

TEST_F(RoutineTimerTest, NextFrameResumesOncePerFrameAndEndOfFrameAfterLateUpdate) {
    // Taken before the routine starts: it runs at once up to its first wait, so its first resume
    // falls in frame f + 1.
    long long f = Time::frameCount;
    host.StartCoroutine(host.Frames());
    app.Frames(4);
    std::vector<std::string> frames;
    // A match at position 0 is a test for the prefix.
    for (auto& l : host.log)
        if (l.rfind("frame", 0) == 0) frames.push_back(l);
    EXPECT_EQ(frames,
              (std::vector<std::string>{"frame" + std::to_string(f + 1), "frame" + std::to_string(f + 2),
                                        "frame" + std::to_string(f + 3)}));
    host.log.clear();
    host.logLate = true;
    host.StartCoroutine(host.EndOfFrameWait());
    app.Frame();
    EXPECT_EQ(host.log, (std::vector<std::string>{"late", "eof"}));
}

TEST_F(RoutineTimerTest, RoutinesStopOnDeactivationAndDoNotResumeAndStopOnDestroy) {
    host.StartCoroutine(host.Waits(0.2));
    host.gameObject().SetActive(false);
    // Reactivation must not revive the routine: the 1 s that follows is well over its 0.2 s wait,
    // yet "scaled" is never logged.
    host.gameObject().SetActive(true);
    app.Run(1.0);
    EXPECT_EQ(host.log, std::vector<std::string>{"begin"});
    host.StartCoroutine(host.Waits(0.2));
    Destroy(host.gameObject());
    app.Run(1.0);
    // Stopped routines leave the engine altogether, the one ended by deactivation as well as the
    // one ended by destruction.
    EXPECT_EQ(app.engine().routines().count(), 0u);
}

TEST_F(RoutineTimerTest, DisablingOnlyTheComponentKeepsItsRoutinesRunning) {
    host.StartCoroutine(host.Waits(0.2));
    // Unlike deactivating the object, disabling the component leaves its routines alone.
    host.SetEnabled(false);
    app.Run(0.5);
    EXPECT_EQ(host.log.back(), "scaled");
}

TEST_F(RoutineTimerTest, InvokeCountsScaledTimeAndCanBeCancelled) {
    int fired = 0;
    host.Invoke("DelayLevelComplete", 4.5f, [&] { ++fired; });
    EXPECT_TRUE(host.IsInvoking("DelayLevelComplete"));
    EXPECT_FALSE(host.IsInvoking("Other"));
    app.Run(4.4);
    EXPECT_EQ(fired, 0);
    Time::timeScale = 0;
    app.Run(10);
    EXPECT_EQ(fired, 0);
    Time::timeScale = 1;
    // Scaled time is now 4.4 + 0.2 = 4.6 s, past the delay of 4.5 s; the 10 s at scale 0 are not
    // counted.
    app.Run(0.2);
    EXPECT_EQ(fired, 1);
    // Without a name it asks about any timer, so one that has fired must be gone.
    EXPECT_FALSE(host.IsInvoking());
    host.Invoke("Cancelled", 0.5f, [&] { fired += 10; });
    host.CancelInvoke("Cancelled");
    app.Run(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(RoutineTimerTest, ZeroDelayRunsAtTheNextUpdateNotAtTimeScaleZeroAndDiesWithTheComponent) {
    int fired = 0;
    host.Invoke("Now", 0.0f, [&] { ++fired; });
    EXPECT_EQ(fired, 0);
    app.Frame();
    EXPECT_EQ(fired, 1);
    Time::timeScale = 0;
    host.Invoke("Paused", 0.0f, [&] { ++fired; });
    app.Frames(5);
    EXPECT_EQ(fired, 1);
    Time::timeScale = 1;
    host.Invoke("Orphan", 0.5f, [&] { ++fired; });
    // The host lives until the end of the next frame. That is long enough for the paused timer,
    // due at once when time moves again, but not for the one that needs 0.5 s.
    Destroy(host);
    app.Run(1.0);
    EXPECT_EQ(fired, 2) << "the paused one fires after resuming; the destroyed component's does not";
}

TEST_F(RoutineTimerTest, InvokeRepeatingFiresAtItsRate) {
    int fired = 0;
    host.InvokeRepeating("Tick", 1.0f, 0.5f, [&] { ++fired; });
    app.Run(2.05);
    // Fires at 1.0, 1.5 and 2.0 s; the next would be due at 2.5 s.
    EXPECT_EQ(fired, 3);
    // Without a name every timer of the component is cancelled.
    host.CancelInvoke();
    app.Run(2);
    EXPECT_EQ(fired, 3);
}
