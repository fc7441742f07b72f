// The world scenes, registered by name with build indices from 3 on, in the order of worlds.json.
#include "content/worlds/WorldBuilder.h"
#include "platform/core/SceneManager.h"

namespace qv::content {
namespace {

void Register(const std::string& name, int buildIndex) {
    SceneManager::RegisterScene(name, buildIndex, [name](Scene& scene) { WorldBuilder::Build(scene, name); });
}

struct WorldRegistrations {
    WorldRegistrations() {
        // The showroom draws worlds by their index in this list: 0 "Beach" ... 5 "Jungle".
        const auto& worlds = WorldOrder();
        for (size_t i = 0; i < worlds.size(); ++i) Register(worlds[i], 3 + static_cast<int>(i));
    }
} registrations;

}  // namespace
}  // namespace qv::content
