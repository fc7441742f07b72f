#pragma once
// A world as its file describes it (assets/worlds/<Name>.json; the format is in docs/worlds.md). World
// space: the course runs along +Z, Y is up, one unit is one metre.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "content/vehicles/ContentJson.h"
#include "content/vehicles/ShapePart.h"

namespace qv::content {

// A drawn primitive of the world; solid ones collide (a box collider of the part's size, or for wedges
// and other shapes a mesh collider of the drawn shape).
struct PieceDefinition {
    std::string name;
    ShapePart look;
    bool solid = true;
    // False for a ground or terrain piece that everything stands on: it throws no shadow onto anything
    // above it, so it stays out of the shadow map (and shadows on it are looked up only where one falls).
    bool castShadows = true;
    std::string tag;  // optional tag of the object
};

// A ramp drawn and collided along a profile of (z, y) points, `width` across X, from its position.
struct RampDefinition {
    std::string name;
    std::vector<Vector2> profile;  // (z, height) pairs, z increasing
    float width = 8.0f;
    float thickness = 0.5f;  // the drawn slab under the surface
    Vector3 position;
    Color color = Color(0.85f, 0.55f, 0.25f);
    std::string texture;
    Vector2 textureScale{1, 1};
    float railHeight = 0.0f;  // invisible walls along both edges (0: none)
    struct RailGap {
        int side = -1;           // -1 the left edge (negative X), +1 the right
        float from = 0, to = 0;  // along Z, in the ramp's frame
    };
    std::vector<RailGap> railGaps;  // openings in the walls (a way out to the parachute, say)
};

// Volumes by kind: "CameraTrigger", "Ground", "OnlyRag" (trigger volumes with that tag), "PullBack"
// (CamPositionChange), "CrashView" (FinalCameraAngle), "Parachute" (ParacuteTrigger), "Bounds" (an
// invisible solid wall).
struct VolumeDefinition {
    std::string kind;
    std::string name;
    Vector3 position;
    Vector3 size{1, 1, 1};
    Vector3 rotation;
    std::vector<ShapePart> parts;  // what is drawn with it, in the volume's frame (a ball, a ring)
};

struct WorldCameras {
    Vector3 DistanceV{-6, 4, -8};
    float DistanceV_Xpos = -12.0f;
    float fieldOfView = 55.0f;
    Vector3 crashPosition;  // the crash camera, world space
    float crashFieldOfView = 45.0f;
    Vector3 parachuteDistance{-6, 2, -8};  // ParacuteCamera.Distance
    Vector3 playerOffset{0, 1.6f, -3.5f};  // the player camera, behind the vehicle in its frame
};

struct WorldDefinition {
    std::string name;
    int index = 0;  // position in the Worlds list
    Color skyColor = Color(0.55f, 0.75f, 0.95f);
    Color ambient = Color(0.45f, 0.5f, 0.6f);
    bool fog = true;
    Color fogColor = Color(0.75f, 0.85f, 0.95f);
    float fogStart = 60.0f, fogEnd = 300.0f;
    Vector3 sunRotation{50, -30, 0};
    Color sunColor = Color(1, 0.95f, 0.85f);
    float sunIntensity = 1.0f;
    float shadowDistance = 80.0f;
    Vector3 startPosition;  // where the vehicles stand, facing +Z unless rotated
    Vector3 startRotation;
    std::vector<PieceDefinition> pieces;
    std::vector<RampDefinition> ramps;
    std::vector<VolumeDefinition> volumes;
    WorldCameras cameras;
    nlohmann::json props = nlohmann::json::array();  // {"type": "<ComponentName>", ...settings}

    const VolumeDefinition* FindVolume(const std::string& kind) const;
};

// The six worlds in their order (assets/worlds/worlds.json).
std::vector<std::string> LoadWorldOrder(const std::string& path, ContentErrors& errors);
// The world order of the packaged assets (falls back to the built-in order when the file is bad).
const std::vector<std::string>& WorldOrder();

WorldDefinition ReadWorldDefinition(const nlohmann::json& doc, const std::string& name,
                                    ContentErrors& errors);
std::optional<WorldDefinition> LoadWorldFile(const std::string& path, const std::string& name,
                                             ContentErrors& errors);

}  // namespace qv::content
