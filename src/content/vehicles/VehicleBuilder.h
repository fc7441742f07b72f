#pragma once
// Makes a vehicle object from its definition, for the showroom and for the ride. The hierarchy:
//
//   <Name>            root (tag "Player" in the ride; Rigidbody and PlayerMove in the ride)
//     Body            the merged body meshes ("Body0", "Body1", ... one per look); first child
//     Collider        the box collider, a trigger until the ride turns it solid
//     Hull            a solid box inside the wheels' reach (ride only): the body never sinks into the ground
//     Wheel<i>        wheel colliders (ride only), the first four steer
//     WheelMesh<i>    the drawn wheels (following the wheel colliders in the ride)
//     MainChar        the seated rider (RiderFigure), when asked for
#include "content/vehicles/VehicleDefinition.h"
#include "platform/core/GameObject.h"

namespace qv::content {

enum class VehicleUse {
    Showroom,  // static display: no physics, no ride components
    Ride,      // rigid body, wheel colliders, trigger collider, PlayerMove, rider in the seat
};

struct VehicleBuildOptions {
    bool withRider = true;
    Vector3 position;
    Vector3 rotation;  // Euler degrees
};

GameObject& BuildVehicle(Scene& scene, const VehicleDefinition& def, VehicleUse use,
                         const VehicleBuildOptions& options = {});

}  // namespace qv::content
