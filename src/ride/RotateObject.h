#pragma once
// A spinning object (turns about its own axis by `speed` degrees every frame) or a swinging one (swings
// `pendulum_dist` degrees either side of its starting angle, `pendumum_time` seconds each way).
#include "platform/core/Component.h"
#include "platform/core/Tween.h"

namespace qv {

enum class Typee { Rotation = 0, Pendulum = 1 };
enum class RotationAxis { X = 0, Y = 1, Z = 2 };

class RotateObject : public Component {
public:
    Typee r_type = Typee::Rotation;
    RotationAxis axis = RotationAxis::Y;
    float speed = 0;          // degrees per frame
    float pendulum_dist = 0;  // degrees
    float pendumum_time = 1;  // seconds per swing

    void Start() override;
    void Update() override;

private:
    TweenPtr swing_;
};

}  // namespace qv
