#pragma once
// Builds a world scene from its file: sky, light and fog, the course (pieces and ramps), the trigger
// volumes with their ride components, the cameras, the level interface, the props, and one prepared
// (inactive) vehicle per catalogue vehicle at the start, of which VehicleInst activates the chosen one.
// A world whose file fails to load builds a bare scene that says so; the errors are logged.
#include <string>

#include "content/worlds/WorldDefinition.h"

namespace qv {
class Scene;
class GameObject;
class Transform;
}  // namespace qv

namespace qv::content {

class WorldBuilder {
public:
    // The world's file of the packaged assets.
    static void Build(Scene& scene, const std::string& worldName);
    // A world from a definition (tests build their own).
    static void Build(Scene& scene, const WorldDefinition& world);

    // The pieces of the course, usable by props as well.
    static GameObject& BuildPiece(Scene& scene, const PieceDefinition& piece, Transform* parent = nullptr);
    static GameObject& BuildRamp(Scene& scene, const RampDefinition& ramp, Transform* parent = nullptr);
    static GameObject& BuildVolume(Scene& scene, const VolumeDefinition& volume, Transform* parent = nullptr);

    // The hand-over from the command line: `--set Ride.vehicle=Toilet` chooses the vehicle when no
    // showroom chose one (a bare start rides the free "WheelChair").
    static void ApplyRideSettings(const WorldDefinition& world);
};

}  // namespace qv::content
