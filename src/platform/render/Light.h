#pragma once
// The sun: a directional light shining along its object's forward, with an optional shadow map. The first
// enabled directional light lights the scene.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    Color color{1, 0.96f, 0.88f, 1};
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.75f;
    float shadowDistance = 60.0f;  // world units around the camera's view covered by the shadow map

    static Light* main();
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace qv
