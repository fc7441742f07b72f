#pragma once
// A vehicle as its data file describes it (assets/vehicles/base.json merged with <Name>.json; the format
// is in docs/vehicles.md). Vehicle space: +Z forward, +Y up, the origin on the ground between the wheels.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "content/vehicles/ContentJson.h"
#include "content/vehicles/ShapePart.h"

namespace qv::content {

struct WheelDefinition {
    Vector3 position;  // wheel centre at rest, vehicle space
    float radius = 0.2f;
    float width = 0.08f;
    // "tyre" (a tyre with a hub), "castor" (a small wheel in a fork), "spoked" (a big thin wheel with
    // spokes and a hand rim), "hidden" (no mesh: the body hides it).
    std::string mesh = "tyre";
    Color tyreColor = Color(0.15f, 0.15f, 0.17f);
    Color hubColor = Color(0.8f, 0.8f, 0.82f);
};

struct SeatDefinition {
    Vector3 position;  // the rider's pelvis, vehicle space
    Vector3 rotation;  // Euler degrees of the rider
    // "sit" (on a chair), "kneesUp" (low seat, knees high), "lie" (on the back, head to the rear),
    // "inside" (standing in a bin: head and arms out), "luge" (sitting on a board, legs forward),
    // "stand" (upright, holding on).
    std::string pose = "sit";
    float scale = 1.0f;
};

struct BodyTuning {
    float mass = 30.0f;
    Vector3 centerOfMass;  // vehicle space
    float drag = 0.05f;
    float angularDrag = 0.5f;
};

struct WheelTuning {
    float suspensionDistance = 0.15f;
    float spring = 9000.0f;
    float damper = 900.0f;
    float targetPosition = 0.5f;
    float wheelMass = 2.0f;
    float forwardGrip = 1.0f;   // stiffness of the rolling grip
    float sidewaysGrip = 1.0f;  // stiffness of the side grip
};

struct VehicleDefinition {
    std::string name;         // the exact catalogue name ("Toilet")
    std::string description;  // what it is, for people reading the file and the contact sheet
    std::vector<ShapePart> parts;
    std::vector<WheelDefinition> wheels;  // the ride steers the first four
    SeatDefinition seat;
    // The box that starts as a trigger (the ride turns it solid after the camera trigger).
    Vector3 colliderCenter{0, 0.5f, 0};
    Vector3 colliderSize{1, 1, 1};
    // The solid hull that keeps the body out of the ground while the box above is still a trigger: a box
    // inside the wheels' reach. Derived from the collider box and the wheels unless the file gives one.
    Vector3 hullCenter;
    Vector3 hullSize;
    BodyTuning body;
    WheelTuning tuning;
    float RotatePlayerVal = 0.0f;
    int OneRMinusOne = 1;
    bool Nophysics = false;
    int engineClip = 0;  // index into the sound player's engine clips
};

// Reads a definition from the merged document (base layered under the vehicle's file). `errors` names
// the vehicle's file; any error means the vehicle is left out.
VehicleDefinition ReadVehicleDefinition(const nlohmann::json& doc, const std::string& name,
                                        ContentErrors& errors);

// Loads assets/vehicles/<name>.json over `base`; nullopt (with the reasons in `errors`) when bad.
std::optional<VehicleDefinition> LoadVehicleFile(const std::string& path, const std::string& name,
                                                 const nlohmann::json& base, ContentErrors& errors);

}  // namespace qv::content
