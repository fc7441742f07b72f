#pragma once
// The crash-view volume over the landing field: a low camera films the crash for 1.5 s, then the main
// camera takes the final view.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace qv {

class GameObject;

class FinalCameraAngle : public Component {
public:
    static inline Ref<FinalCameraAngle> instance;

    Ref<GameObject> CameraToShow;  // the crash camera, inactive
    Ref<GameObject> TempObj;
    bool FinalModeOn = false;
    std::vector<Ref<GameObject>> TotalCanvas;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    void MainCameraOn();
    void AllControlsOff();
};

}  // namespace qv
