#pragma once
// The ride camera: chase before the camera trigger, overhead after it, a pull-back near the end, the side
// view or the zoom-out after the crash view, and a slow pan around the rider who stood up.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Tween.h"

namespace qv {

class Transform;

class SmoothFollow : public Component {
public:
    static inline Ref<SmoothFollow> instance;

    Ref<Transform> target;
    Vector3 DistanceV{0, 3, -6};
    float DistanceV_Xpos = -8.0f;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void CameraTarget(Transform& t) { target = &t; }

private:
    void Approach(Vector3 p, float rate);
    TweenPtr zoomTween_;  // the zoom-out's tilt, asked for once
};

}  // namespace qv
