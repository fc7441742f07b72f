// Joints: a hinge keeps to its limits, joints hold their anchors together, a weak joint breaks.
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsTestSupport.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"
#include "support/TestApp.h"

namespace qv {
namespace {

struct JointTest : ::testing::Test {
    test::TestApp app{0.02};

    // A shin hanging from a fixed thigh by a knee hinge about X; returns the foot's travel along Z
    // after a kick of `kick` N·s forward (+) or backward (-).
    std::pair<float, float> KickShin(float kick, JointLimits limits) {
        GameObject& thigh = GameObject::Create("Thigh");
        thigh.transform().SetPosition({0, 2, 0});
        thigh.AddComponent<CapsuleCollider>().radius = 0.07f;
        thigh.AddComponent<Rigidbody>().isKinematic = true;
        GameObject& shin = GameObject::Create("Shin", &thigh.transform());
        shin.transform().SetLocalPosition({0, -0.42f, 0});
        auto& c = shin.AddComponent<CapsuleCollider>();
        c.radius = 0.06f;
        c.height = 0.44f;
        c.center = {0, -0.21f, 0};
        auto& rb = shin.AddComponent<Rigidbody>();
        rb.mass = 4;
        auto& knee = shin.AddComponent<HingeJoint>();
        knee.connectedBody = thigh.GetComponent<Rigidbody>();
        knee.axis = {1, 0, 0};
        knee.useLimits = true;
        knee.limits = limits;
        app.Frame();
        rb.AddForceAtPosition({0, 0, kick}, shin.transform().TransformPoint({0, -0.44f, 0}),
                              ForceMode::Impulse);
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 60; ++i) {
            app.Frame();
            float z = shin.transform().TransformPoint({0, -0.44f, 0}).z;
            lo = std::min(lo, z);
            hi = std::max(hi, z);
        }
        Destroy(thigh);
        app.Frame();
        return {lo, hi};
    }
};

TEST_F(JointTest, HingeTurnsOnlyWithinItsLimits) {
    // A positive hinge angle is a turn of this body about the axis: about +X that swings the foot back.
    auto [backLo, backHi] = KickShin(-4.0f, {0, 110});
    EXPECT_LT(backLo, -0.3f);  // bends back freely
    auto [fwdLo, fwdHi] = KickShin(4.0f, {0, 110});
    EXPECT_LT(fwdHi, 0.08f);  // held straight going forward
    auto [freeLo, freeHi] = KickShin(4.0f, {-110, 0});
    EXPECT_GT(freeHi, 0.3f);  // the mirrored limits let it go forward
}

TEST_F(JointTest, ConeJointHoldsItsAnchorToTheWorldWhileSwinging) {
    GameObject& bob = GameObject::Create("Bob");
    bob.transform().SetPosition({0, 4, 0});
    bob.AddComponent<SphereCollider>().radius = 0.2f;
    auto& rb = bob.AddComponent<Rigidbody>();
    auto& j = bob.AddComponent<CharacterJoint>();
    j.anchor = {0, 1, 0};  // hangs 1 m below a pivot at (0, 5, 0), attached to the world
    j.axis = {0, 1, 0};
    j.swingAxis = {1, 0, 0};
    j.swing1Limit.limit = 60;
    j.swing2Limit.limit = 60;
    app.Frame();
    rb.AddForce({3, 0, 0}, ForceMode::Impulse);
    Vector3 pivot{0, 5, 0};
    float worst = 0, reach = 0;
    for (int i = 0; i < 100; ++i) {
        app.Frame();
        worst = std::max(worst, Vector3::Distance(bob.transform().TransformPoint(j.anchor), pivot));
        reach = std::max(reach, bob.transform().position().x);
    }
    EXPECT_LT(worst, 0.03f);
    EXPECT_GT(reach, 0.5f);   // it swung out
    EXPECT_LT(reach, 0.92f);  // but not past the 60 degree cone (sin 60 = 0.87)
}

TEST_F(JointTest, JointBreaksAboveItsBreakForce) {
    GameObject& weight = GameObject::Create("Weight");
    weight.transform().SetPosition({0, 5, 0});
    weight.AddComponent<SphereCollider>().radius = 0.2f;
    weight.AddComponent<Rigidbody>().mass = 10.0f;
    auto& j = weight.AddComponent<HingeJoint>();
    j.anchor = {0, 1, 0};
    j.breakForce = 50.0f;  // less than the weight's 98 N
    app.Run(1.0);
    EXPECT_TRUE(j.broken());
    EXPECT_LT(weight.transform().position().y, 2.0f);
}

}  // namespace
}  // namespace qv
