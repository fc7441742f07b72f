#pragma once
// Base of components that put something into the 3D scene each frame (mesh renderers, 3D texts). Enabled,
// active renderables are listed while they are enabled; the renderer asks each for its draws.
// Subclasses that override OnEnable or OnDisable call the base version.
#include <vector>

#include "platform/core/Component.h"

namespace qv {

class RenderQueue;

class Renderable : public Component {
public:
    virtual void Submit(RenderQueue& queue) = 0;
    void OnEnable() override;
    void OnDisable() override;
    // Enabled renderables of active objects, in the order they were enabled.
    static const std::vector<Renderable*>& All();
};

}  // namespace qv
