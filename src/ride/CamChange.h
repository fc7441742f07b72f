#pragma once
// The camera button (main camera or the player camera) and the retry button.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace qv {

class GameObject;

class CamChange : public Component {
public:
    static inline Ref<CamChange> instance;
    int CamVal = 0;
    Ref<GameObject> G;   // "Main Camera"
    Ref<GameObject> Go;  // "PlayerCamera"

    void Start() override;
    void CameraChange();
    void OnRetryClick();
    // Switches the camera on `go` (none: nothing happens).
    static void EnableCamera(GameObject* go, bool on);
};

}  // namespace qv
