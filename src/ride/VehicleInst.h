#pragma once
// Level start: plays the ride music, asks for an interstitial, reports the game page and activates the
// prepared vehicle the player chose (its name compared without letter case).
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace qv {

class GameObject;

class VehicleInst : public Component {
public:
    static inline Ref<VehicleInst> instance;
    std::vector<Ref<GameObject>> Vehicles;  // one per catalogue vehicle, all inactive at start

    void Awake() override;
    void Start() override;

    // Starts the chosen vehicle's engine sound; the exact catalogue name selects the clip.
    void SetSoundToVeh();
    // The engine-sound clip index of an exact catalogue name; -1 for a name not in the table.
    static int EngineClipIndex(const std::string& name);
    // The vehicle activated at start, or null when the name matched none.
    GameObject* activeVehicle() const { return active_.get(); }

private:
    void ActivateChosen();
    Ref<GameObject> active_;
};

}  // namespace qv
