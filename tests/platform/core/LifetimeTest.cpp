// Callbacks never outlive the component that set them up: event handlers, tween completions and member
// routines stop with their owner, including handlers added the plain way from a component's own code.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Tween.h"
#include "support/TestApp.h"

using namespace qv;

namespace {

using Counter = std::shared_ptr<int>;
// The count is shared so that a test can still read it after the component that held it has been
// destroyed.
Counter NewCounter() {
    return std::make_shared<int>(0);
}

struct Publisher : Component {
    Event<int> changed;
};

// Subscribes the plain way (no owner given) from its own Awake.
struct Subscriber : Component {
    // Has to be set before Awake, which dereferences it. That is why the test creates the
    // subscriber through Instantiate and sets the pointer inside the builder.
    Publisher* publisher = nullptr;
    Counter hits = NewCounter();
    void Awake() override {
        // The handler captures a copy of the counter instead of this. If it were wrongly called
        // after the component is gone, it would raise the count and fail the test rather than
        // touch freed memory.
        Counter h = hits;
        publisher->changed += [h](int) { ++*h; };
    }
};

// Starts a scale tween on another object and asks to hear when it ends.
struct Animator : Component {
    // Start dereferences this, so it has to be set before the first frame runs.
    Transform* target = nullptr;
    Counter completions = NewCounter();
    void Start() override {
        Counter c = completions;
        Tweens::ScaleTo(*target, {2, 2, 2}, 0.5f)->OnComplete([c] { ++*c; });
    }
};

// Listens for scene loads from its own Start.
struct SceneListener : Component {
    // Static because the scene builder makes the component and the test has no handle to it. The
    // test must fill it before the scene starts, or the handlers would count through a null
    // pointer.
    static inline Counter heard;
    void Start() override {
        Counter h = heard;
        SceneManager::sceneLoaded += [h](Scene&, LoadSceneMode) { ++*h; };
        SceneManager::sceneUnloaded += [h](Scene&) { ++*h; };
    }
};

struct Walker : Component {
    // A member routine: it runs on this object whoever starts it.
    Routine Walk(Counter steps) {
        // Never returns by itself, so the routine can end only by being stopped from outside.
        for (;;) {
            co_await NextFrame();
            ++*steps;
        }
    }
};

struct LifetimeTest : ::testing::Test {
    test::TestApp app{0.02};
};

}  // namespace

TEST_F(LifetimeTest, EventHandlerOfADestroyedSubscriberNoLongerRuns) {
    auto& pub = GameObject::Create("Publisher").AddComponent<Publisher>();
    // Awake runs when the builder returns, with the publisher wired.
    GameObject& sub = Instantiate([&](Scene& s) -> GameObject& {
        GameObject& g = s.CreateGameObject("Subscriber");
        g.AddComponent<Subscriber>().publisher = &pub;
        return g;
    });
    Counter hits = sub.GetComponent<Subscriber>()->hits;
    pub.changed.Invoke(1);
    EXPECT_EQ(*hits, 1);
    Destroy(sub);
    // Destroy only takes effect at the end of a frame; without this one the second Invoke would
    // still reach the handler.
    app.Frame();
    pub.changed.Invoke(2);
    EXPECT_EQ(*hits, 1);
    // The handler is taken off the event, not merely skipped when the event is raised.
    EXPECT_FALSE(pub.changed.HasSubscribers());
}

TEST_F(LifetimeTest, TweenCompletionOfADestroyedComponentIsNotCalledButTheTweenGoesOn) {
    GameObject& target = GameObject::Create("Target");
    GameObject& animatorObject = GameObject::Create("Animator");
    auto& animator = animatorObject.AddComponent<Animator>();
    animator.target = &target.transform();
    Counter completions = animator.completions;
    app.Frame();  // Start: the tween begins
    Destroy(animatorObject);
    // Twice the length of the 0.5 s tween. The target reaches its full scale, since the tween does
    // not belong to the destroyed animator; only the completion callback does.
    app.Run(1.0);
    EXPECT_EQ(*completions, 0);
    EXPECT_EQ(target.transform().localScale(), Vector3(2, 2, 2));
}

TEST_F(LifetimeTest, TweenLinkedToAnObjectIsKilledWithoutCompletingWhenItDies) {
    GameObject& target = GameObject::Create("Target");
    GameObject& link = GameObject::Create("Link");
    Counter completions = NewCounter();
    Tweens::ScaleTo(target.transform(), {2, 2, 2}, 0.5f)->SetLink(link).OnComplete([completions] {
        ++*completions;
    });
    app.Run(0.2);
    Destroy(link);
    app.Frame();  // destruction comes at the end of this frame
    // After a little over 0.2 s of 0.5 s the scale is between 1 and 2. The link is neither the
    // target nor the caller, yet its end freezes the scale here.
    float reached = target.transform().localScale().x;
    EXPECT_GT(reached, 1.0f);
    app.Run(1.0);
    EXPECT_EQ(*completions, 0);
    EXPECT_EQ(target.transform().localScale().x, reached);
    // The tween has left the engine; it is not just standing still.
    EXPECT_EQ(app.engine().tweens().count(), 0u);
}

TEST_F(LifetimeTest, StaticSceneEventHandlersOfAnUnloadedSceneDoNotRun) {
    SceneListener::heard = NewCounter();
    SceneManager::RegisterScene("LifetimeListening", 9001, [](Scene& s) {
        s.CreateGameObject("Listener").AddComponent<SceneListener>();
    });
    SceneManager::RegisterScene("LifetimeNext", 9002, [](Scene& s) { s.CreateGameObject("Empty"); });
    app.engine().LoadSceneNow("LifetimeListening");
    app.Frame();  // Start subscribes
    SceneManager::LoadScene("LifetimeNext");
    app.Frame();
    // Start subscribes after the listener's own scene was reported as loaded, so that event is not
    // counted. On the switch the listener dies before the unloaded event is raised, and so neither
    // handler runs.
    EXPECT_EQ(*SceneListener::heard, 0);
    EXPECT_FALSE(SceneManager::sceneLoaded.HasSubscribers());
    EXPECT_FALSE(SceneManager::sceneUnloaded.HasSubscribers());
}

TEST_F(LifetimeTest, MemberRoutineStopsWhenItsObjectDiesOrItsStarterDies) {
    struct Case {
        const char* name;
        bool destroyWalker;  // else the starter
    } cases[] = {{"walker destroyed", true}, {"starter destroyed", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& walkerObject = GameObject::Create("Walker");
        GameObject& starterObject = GameObject::Create("Starter");
        auto& walker = walkerObject.AddComponent<Walker>();
        auto& starter = starterObject.AddComponent<Publisher>();
        Counter steps = NewCounter();
        // The routine depends on two objects: the walker, whose member it is, and the starter,
        // which runs it. Each case destroys one of them and leaves the other alive.
        RoutineHandle h = starter.StartCoroutine(walker.Walk(steps));
        app.Frames(2);
        EXPECT_EQ(*steps, 2);
        Destroy(c.destroyWalker ? walkerObject : starterObject);
        app.Frame();  // destruction comes at the end of this frame
        // Read only after the frame that destroys the object, because the routine may still take a
        // step during it.
        int atDeath = *steps;
        app.Frames(3);
        EXPECT_EQ(*steps, atDeath);
        EXPECT_FALSE(h.running());
        // Removes the survivor as well, so that the next case does not begin with objects of the
        // same names still around.
        Destroy(c.destroyWalker ? starterObject : walkerObject);
        app.Frame();
    }
}

TEST_F(LifetimeTest, OwnedHandlersConnectionsAndOneShots) {
    Event<int> e;
    GameObject& owner = GameObject::Create("Owner");
    int owned = 0, once = 0, connected = 0, unowned = 0, onceOwned = 0;
    e.Add(owner, [&](int v) { owned += v; });
    e.AddOnce([&](int v) { once += v; });
    e.AddOnce(owner, [&](int v) { onceOwned += v; });
    e.Add([&](int v) { unowned += v; });  // no component is running: unowned
    Connection c = e.Connect([&](int v) { connected += v; });
    Connection moved = std::move(c);
    // Moving hands over the subscription without ending it: the source reads as disconnected, and
    // the handler goes on under the new connection.
    EXPECT_FALSE(c.connected());
    EXPECT_TRUE(moved.connected());

    e.Invoke(1);
    e.Invoke(1);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(onceOwned, 1);
    EXPECT_EQ(connected, 2);
    {
        // A Connection ends its subscription when it goes out of scope, so this handler hears one
        // raise. That raise adds 1 from the first handler and 10 from this one to the earlier 2,
        // which gives 13.
        Connection scoped = e.Connect([&](int v) { connected += 10 * v; });
        e.Invoke(1);
    }
    EXPECT_EQ(connected, 13);
    moved.Disconnect();
    Destroy(owner);
    app.Frame();
    e.Invoke(1);
    // Of the four raises the owned handler hears the three before its owner is destroyed. The
    // unowned one hears all four.
    EXPECT_EQ(owned, 3);
    EXPECT_EQ(connected, 13);
    EXPECT_EQ(unowned, 4);

    // A one-shot connection reads as disconnected once fired; one that outlives its event is harmless.
    Connection fired;
    {
        Event<> shortLived;
        fired = shortLived.ConnectOnce([] {});
        EXPECT_TRUE(fired.connected());
        shortLived.Invoke();
        EXPECT_FALSE(fired.connected());
        // This connection is still live when the event is destroyed at the end of the block, and
        // must then read as disconnected.
        fired = shortLived.Connect([] {});
    }
    EXPECT_FALSE(fired.connected());
}

TEST_F(LifetimeTest, HandlerRemovedOrDisconnectedDuringARaiseIsSkippedAtOnce) {
    Event<> e;
    int later = 0;
    // Declared ahead of the first handler, which captures it by reference; the value is filled in
    // only after that handler has been added.
    EventHandle second = 0;
    Connection third;
    e.Add([&] {
        e.Remove(second);
        third.Disconnect();
    });
    second = e.Add([&] { ++later; });
    third = e.Connect([&] { ++later; });
    // The first handler removes the other two while the event is already going through its list,
    // and they must not run even in this raise.
    e.Invoke();
    EXPECT_EQ(later, 0);
}

TEST_F(LifetimeTest, WhatAHandlerRegistersBelongsToItsOwnerUnlessMadeUnownedOnPurpose) {
    Event<> e;
    Event<> later;
    GameObject& owner = GameObject::Create("Owner");
    int chained = 0, unowned = 0;
    e.AddOnce(owner, [&] {
        later.Add([&] { ++chained; });
        // Holds to the end of the lambda. It has to come after the first Add, which is meant to
        // inherit the owner of the running handler.
        OwnerScope none(nullptr);
        later.Add([&] { ++unowned; });
    });
    e.Invoke();
    later.Invoke();
    Destroy(owner);
    app.Frame();
    // With the owner gone only the unowned handler is left, so the counts end at 1 and 2.
    later.Invoke();
    EXPECT_EQ(chained, 1);
    EXPECT_EQ(unowned, 2);
}
