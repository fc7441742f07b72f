// The "PhysicsTest" scene driven headless: the car must fly, reach the Ground trigger and leave a
// ragdoll that comes to rest.
#include <gtest/gtest.h>

#include "content/PhysicsTestDriver.h"
#include "platform/core/GameObject.h"
#include "support/TestApp.h"

namespace qv {
namespace {

TEST(PhysicsTestScene, CarLaunchesHitsGroundAndRagdollSettles) {
    test::TestApp app;
    app.runner().LoadScene("PhysicsTest");
    auto* car = GameObject::Find("Car");
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(app.RunUntil([] { return PhysicsTestDriver::instance->finished; }, 16.0));
    PhysicsTestDriver& d = *PhysicsTestDriver::instance;
    SCOPED_TRACE(d.Summary());
    EXPECT_TRUE(d.finished);
    EXPECT_TRUE(d.launched());
    EXPECT_TRUE(d.enteredGround);
    ASSERT_TRUE(d.ragdoll);
    EXPECT_EQ(d.ragdoll->name, "MainRagdoll");
    EXPECT_GE(d.ragdoll->transform().childCount(), 2);
    EXPECT_TRUE(d.ragdollSettled);
    EXPECT_TRUE(d.passed);
    EXPECT_FALSE(d.rider->activeSelf());
}

}  // namespace
}  // namespace qv
