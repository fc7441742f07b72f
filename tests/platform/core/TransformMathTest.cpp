// Transforms in the engine's convention, events, random draws.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "support/TestApp.h"

using namespace qv;

namespace {
// Compares each component within an absolute tolerance. A failure is reported at these lines and
// not at the caller's, so add a SCOPED_TRACE when calling it from a loop.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(TransformMath, LeftHandedTurnsAndEulerReadBack) {
    // A quarter turn about Y takes forward to right, one about X takes forward to down, and one
    // about Z takes right to up. A sign change in any axis breaks one of these.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
    // Angles are set in degrees and read back between 0 and 360: -90 reads as 270, 450 as 90 and
    // 360 as 0.
    struct Case {
        Vector3 set, read;
    } cases[] = {
        {{0, -90, 0}, {0, 270, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{0, 0, 360}, {0, 0, 0}},
        {{-30, 450, -45}, {330, 90, 315}},
    };
    for (auto& c : cases) ExpectNear(Quaternion::Euler(c.set).eulerAngles(), c.read, 1e-2f);
    // The order is Z, then X, then Y.
    Quaternion q = Quaternion::Euler(30, 40, 50);
    // The rightmost factor acts on the vector first, so 50 about Z comes first, then 30 about X,
    // then 40 about Y.
    Quaternion composed = Quaternion::AngleAxis(40, Vector3::up()) *
                          Quaternion::AngleAxis(30, Vector3::right()) *
                          Quaternion::AngleAxis(50, Vector3::forward());
    ExpectNear(q * Vector3(1, 2, 3), composed * Vector3(1, 2, 3));
}

TEST(TransformMath, HierarchyWorldSpaceLookAtAndChildren) {
    test::TestApp app;
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& child = GameObject::Create("Child", &parent.transform());
    child.transform().SetLocalPosition({0, 0, 1});
    // The local offset (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by (10, 0,
    // 0), which gives (12, 0, 0).
    ExpectNear(child.transform().position(), {12, 0, 0});
    ExpectNear(child.transform().forward(), Vector3::right());
    child.transform().SetParent(nullptr);  // keeps its world pose
    ExpectNear(child.transform().position(), {12, 0, 0});
    // The parent's scale of 2 now has to sit in the child's own scale.
    ExpectNear(child.transform().localScale(), {2, 2, 2});
    // With false the local values stay as they are, so (12, 0, 0) is now read relative to the
    // parent and the world pose changes.
    child.transform().SetParent(&parent.transform(), false);
    ExpectNear(child.transform().localPosition(), {12, 0, 0});
    EXPECT_EQ(parent.transform().childCount(), 1);
    EXPECT_EQ(&parent.transform().GetChild(0), &child.transform());
    EXPECT_THROW(parent.transform().GetChild(1), std::out_of_range);
    EXPECT_EQ(child.transform().path(), "Parent/Child");

    GameObject& eye = GameObject::Create("Eye");
    eye.transform().LookAt(Vector3{0, 0, -5});
    ExpectNear(eye.transform().forward(), Vector3::back());
    // Up must stay up: the eye turns half a circle about Y and does not flip over about X.
    ExpectNear(eye.transform().up(), Vector3::up());
}

TEST(EventTest, AddRemoveAndSubscribersAddedDuringARaiseWaitForTheNext) {
    Event<int> e;
    EXPECT_FALSE(e.HasSubscribers());
    int sum = 0;
    EventHandle h = e.Add([&](int v) { sum += v; });
    e.Add([&](int v) {
        sum += 100 * v;
        e.Add([&](int) { sum += 1000; });
    });
    e.Invoke(1);
    // The first raise gives 1 + 100 = 101; the subscriber added during it has not run.
    EXPECT_EQ(sum, 101);
    e.Remove(h);
    sum = 0;
    e.Invoke(1);
    // With `h` gone this raise gives 100 from the second subscriber and 1000 from the one added
    // last time. The one added now waits again, or the sum would be 2100.
    EXPECT_EQ(sum, 1100);
}

TEST(RandomTest, WholeNumberDrawsExcludeTheUpperBoundAndReproduceFromASeed) {
    Random::InitState(42);
    std::set<int> seen;
    std::vector<int> first;
    // With five possible values, 2000 draws make it practically impossible to miss one.
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(500, 505);
        seen.insert(v);
        if (i < 10) first.push_back(v);
    }
    EXPECT_EQ(seen, (std::set<int>{500, 501, 502, 503, 504}));
    // An empty range returns its bound.
    EXPECT_EQ(Random::Range(3, 3), 3);
    // The same seed must replay the ten draws kept in `first`, whatever was drawn in between.
    Random::InitState(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::Range(500, 505), first[static_cast<size_t>(i)]);
}
