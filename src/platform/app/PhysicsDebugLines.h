#pragma once
// Shows the physics colliders in the game window: each frame, after Update and before rendering, the
// physics layer's debug outlines go into the renderer's DebugLines while PhysicsDebugDraw::enabled.
// F3 switches the outlines on and off at run time; the setting "Physics.debugDraw" (true) switches them
// on when the first frame runs (`--set Physics.debugDraw=true`). The window runner registers one.
#include "platform/core/Engine.h"

namespace qv {

class PhysicsDebugLines : public EngineSystem {
public:
    void AfterUpdate() override;
    // How many lines the last frame handed to the renderer.
    size_t linesLastFrame() const { return linesLastFrame_; }

private:
    bool settingApplied_ = false;
    size_t linesLastFrame_ = 0;
};

}  // namespace qv
