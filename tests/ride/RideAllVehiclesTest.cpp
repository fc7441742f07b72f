// Every vehicle of the catalogue, ridden on the shipped world with the accelerator held, reaches an ending
// within a bound of game time: no vehicle sticks, flips for ever, falls through the ground or goes NaN.
#include <gtest/gtest.h>

#include "economy/CostsManager.h"
#include "ride/RideTestSupport.h"

namespace qv::test {
namespace {

class RideAllVehicles : public ::testing::TestWithParam<std::string> {};

TEST_P(RideAllVehicles, HoldingTheAcceleratorReachesAnEnding) {
    RideApp ride(GetParam(), 1.0 / 60);  // the game's frame rate: the accelerator climbs per frame
    ride.Load("Beach");
    ASSERT_TRUE(ride.log.activated) << "no prepared vehicle named " << GetParam();
    ride.RideHoldingAccelerator(30.0);
    const RideLog& l = ride.log;
    EXPECT_TRUE(l.ended()) << GetParam() << ": no ending after 30 s; lowest y " << l.lowestY << ", top speed "
                           << l.topSpeed << ", camera trigger at " << l.cameraShiftAt;
    EXPECT_FALSE(l.nan);
    EXPECT_FALSE(l.fellThrough) << "lowest y " << l.lowestY;
    EXPECT_GE(l.cameraShiftAt, 0) << "never reached the camera trigger";
    EXPECT_GE(l.ragdollAt, 0) << "no ragdoll";
    EXPECT_EQ(l.completeCalls + l.tryAgainCalls, 1);
    std::printf(
        "%-18s trigger %.2f ground %.2f at z %.0f x %.1f, ragdoll %.2f, stand-up %.2f, complete %.2f, top "
        "%.1f m/s\n",
        GetParam().c_str(), l.cameraShiftAt, l.groundAt, l.groundPosition.z, l.groundPosition.x, l.ragdollAt,
        l.standUpAt, l.completeAt, l.topSpeed);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, RideAllVehicles, ::testing::ValuesIn(CostsManager::CarNames),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace qv::test
