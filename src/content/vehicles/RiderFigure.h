#pragma once
// The rider: one chunky articulated figure (big head in a helmet, short limbs, a bright suit) shared by
// every vehicle. The seated figure takes the seat's pose; the ragdoll (RagdollPrefab) is the same figure
// made of jointed bodies; the standing figure cheers after a landing; the parachuting figure hangs under
// a canopy that its animation opens.
#include <string>

#include "platform/core/GameObject.h"

namespace qv::content {

struct RiderLook {
    static Color Suit() { return Color(0.92f, 0.22f, 0.55f); }
    static Color Skin() { return Color(0.96f, 0.76f, 0.6f); }
    static Color Helmet() { return Color(1.0f, 0.82f, 0.12f); }
    static Color Stripe() { return Color(0.15f, 0.35f, 0.9f); }
    static Color Boots() { return Color(0.2f, 0.18f, 0.22f); }
    // Round the limbs' capsules: a limb a few centimetres thick is seldom more than a few pixels across,
    // and the figure is drawn once more into the shadow map whenever it moves.
    static constexpr int kLimbSegments = 12;
};

class RiderFigure {
public:
    // A figure without physics, its pelvis at the object's origin, posed as the seat says ("sit",
    // "kneesUp", "lie", "inside", "luge", "stand"; docs/vehicles.md). Children are named "Pelvis",
    // "Torso", "Head", "UpperArm_L", ... so poses and tests can find the joints.
    static GameObject& Build(Scene& scene, const std::string& pose, const std::string& name = "MainChar");
    // Poses an already built figure.
    static void Pose(GameObject& figure, const std::string& pose);

    // The standing figure (the rider who got up), feet on the ground at the origin, arms rising in a cheer.
    static GameObject& BuildStandUp(Scene& scene);
    static Prefab StandUpPrefab() { return &RiderFigure::BuildStandUp; }

    // The parachuting rider: a falling body with a canopy ("Canopy", starting small) and the animation
    // that calls ParachuteOpen::ParacuteOpen.
    static GameObject& BuildParachuting(Scene& scene);
    static Prefab ParachutePrefab() { return &RiderFigure::BuildParachuting; }
};

}  // namespace qv::content
