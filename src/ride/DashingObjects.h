#pragma once
// A random choice per ride: one obstacle set of `DashObjs` and, on the worlds that have them (every world but
// 0, 2, 3 and 4), one place of `Locations`.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace qv {

class DashingObjects : public Component {
public:
    std::vector<Ref<GameObject>> DashObjs, Locations;
    Ref<GameObject> RandomObj, RandomLocation;
    void Start() override;
    // Whether the world of that index draws a location.
    static bool HasLocations(int levelNum);
};

}  // namespace qv
