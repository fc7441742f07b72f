#include "platform/app/PhysicsDebugLines.h"

#include "platform/input/Input.h"
#include "platform/physics/PhysicsDebugDraw.h"
#include "platform/render/DebugLines.h"
#include "platform/storage/Settings.h"

namespace qv {

void PhysicsDebugLines::AfterUpdate() {
    // Read on the first frame rather than at construction, so command-line overrides are in place.
    if (!settingApplied_) {
        settingApplied_ = true;
        if (Settings::GetBool("Physics.debugDraw")) PhysicsDebugDraw::enabled = true;
    }
    if (Input::GetKeyDown(KeyCode::F3)) PhysicsDebugDraw::enabled = !PhysicsDebugDraw::enabled;
    linesLastFrame_ = 0;
    if (!PhysicsDebugDraw::enabled) return;
    auto lines = PhysicsDebugDraw::Lines();
    for (const auto& l : lines) DebugLines::Add(l.from, l.to, l.color);
    linesLastFrame_ = lines.size();
}

}  // namespace qv
