#pragma once
// The showroom's vehicle on its plinth: an object named exactly as the catalogue entry, whose collider
// (plinth and vehicle) is what the character bumps into; child 0 is the vehicle model, which a selection
// turns; child 1 the plinth with the name plate.
#include <string>

#include "platform/core/Math.h"

namespace qv {
class Scene;
class GameObject;
}  // namespace qv

namespace qv::ShowroomVehicles {

GameObject& BuildPlinthVehicle(Scene& scene, const std::string& name, Vector3 position, float yaw);

}  // namespace qv::ShowroomVehicles
