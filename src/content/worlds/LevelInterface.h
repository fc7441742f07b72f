#pragma once
// The level scene's interface: the driving controls canvas (accelerator, steer left, steer right, camera
// switch, retry), the interface root UIHandler with its panels, MobileControls and CamChange.
#include <vector>

#include "platform/core/Object.h"

namespace qv {
class Scene;
class GameObject;
}  // namespace qv

namespace qv::content {

struct LevelInterface {
    Ref<GameObject> controls;                      // the driving controls canvas
    std::vector<Ref<GameObject>> controlCanvases;  // hidden by the crash view and the parachute
};

LevelInterface BuildLevelInterface(Scene& scene);

}  // namespace qv::content
