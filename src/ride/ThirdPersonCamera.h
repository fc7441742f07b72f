#pragma once
// Follows a target from behind and above with smoothing, looking at a point above the target's
// origin. Moves only its own transform; the camera component itself belongs to the renderer.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace qv {

class Transform;

class ThirdPersonCamera : public Component {
public:
    Ref<Transform> target;
    float distance = 5.0f;
    float height = 2.5f;
    float lookHeight = 1.2f;
    float positionSmoothing = 6.0f;  // per second; higher follows more tightly
    float rotationSmoothing = 10.0f;
    bool followHeading = true;  // stay behind the target's facing; otherwise keep the world offset
    Vector3 worldOffset{0, 2.5f, -5.0f};

    void LateUpdate() override;
    // Jumps to the followed pose at once (after a scene start or a target change).
    void Snap();

private:
    Vector3 DesiredPosition() const;
};

}  // namespace qv
