// Two runs of the same scene with the same inputs give bitwise the same poses.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "content/PhysicsTestDriver.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "support/TestApp.h"

namespace qv {
namespace {

std::vector<float> RunAndRecord() {
    test::TestApp app;
    app.runner().LoadScene("PhysicsTest");
    std::vector<float> poses;
    for (int i = 0; i < 20; ++i) {
        app.Run(0.5);
        for (GameObject* go : app.engine().AllObjects()) {
            Vector3 p = go->transform().position();
            Quaternion q = go->transform().rotation();
            poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
    }
    EXPECT_TRUE(PhysicsTestDriver::instance->ragdoll);  // the run went through the whole ride
    return poses;
}

TEST(PhysicsDeterminism, IdenticalRunsGiveIdenticalPoses) {
    std::vector<float> a = RunAndRecord();
    std::vector<float> b = RunAndRecord();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace qv
