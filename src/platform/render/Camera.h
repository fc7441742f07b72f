#pragma once
// A perspective camera. Of the enabled cameras on active objects, the one with the highest depth draws
// (equal depths: the later enabled).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

enum class CameraClearFlags { Skybox, SolidColor, Depth };

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

    // The camera that draws this frame, or null.
    static Camera* main();
    static const std::vector<Camera*>& allCameras();

    float aspect() const;
    // View matrix for GL (right-handed eye space looking down -Z) from the left-handed world.
    Matrix4x4 viewMatrix() const;
    Matrix4x4 projectionMatrix() const;
    // Screen pixels (origin bottom-left) and depth along the view; z < 0 behind the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    struct Ray {
        Vector3 origin, direction;
    };
    Ray ScreenPointToRay(Vector2 screen) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace qv
