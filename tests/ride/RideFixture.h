#pragma once
// A small world for the endings: a floor, the vehicle held over it, and the volumes a case needs stacked
// under the vehicle, so it falls through them in order. The volumes every world must have lie far away.
#include <vector>

#include "content/worlds/WorldBuilder.h"
#include "platform/core/SceneManager.h"

namespace qv::test {

struct FixtureVolume {
    std::string kind;
    float bottom, top;  // heights of the slab under the vehicle
};

inline content::WorldDefinition& FixtureWorld() {
    static content::WorldDefinition w;
    return w;
}

// The scene "RideFixture" builds FixtureWorld(); set it up with MakeFixture first.
inline void MakeFixture(int worldIndex, const std::vector<FixtureVolume>& stack, float startHeight = 3.0f) {
    content::WorldDefinition w;
    w.name = "RideFixture";
    w.index = worldIndex;
    w.startPosition = {0, startHeight, 0};
    content::PieceDefinition floor;
    floor.name = "Floor";
    floor.look.size = {40, 1, 40};
    floor.look.position = {0, -0.5f, 0};
    w.pieces.push_back(floor);
    auto far = [](const std::string& kind) {
        content::VolumeDefinition v;
        v.kind = v.name = kind;
        v.position = {0, 50, 500};
        return v;
    };
    w.volumes = {far("CameraTrigger"), far("PullBack"), far("CrashView")};
    for (const auto& s : stack) {
        content::VolumeDefinition v;
        v.kind = s.kind;
        v.name = s.kind + std::to_string(w.volumes.size());
        v.position = {0, (s.bottom + s.top) * 0.5f, 0};
        v.size = {20, s.top - s.bottom, 20};
        w.volumes.push_back(v);
    }
    w.cameras.crashPosition = {-6, 1, 0};
    FixtureWorld() = w;
}

inline void RegisterFixtureScene() {
    static bool done = false;
    if (done) return;
    done = true;
    SceneManager::RegisterScene("RideFixture", 120,
                                [](Scene& scene) { content::WorldBuilder::Build(scene, FixtureWorld()); });
}

}  // namespace qv::test
