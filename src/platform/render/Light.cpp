/*
 * Registers enabled lights with the scene and finds the first active one in the registry's order,
 * or null without one.
 */
#include "platform/render/Light.h"

#include "platform/core/SceneRegistry.h"

namespace qv {

void Light::OnEnable() {
    SceneRegistry<Light>::Add(this);
}
void Light::OnDisable() {
    SceneRegistry<Light>::Remove(this);
}

Light* Light::main() {
    for (Light* l : SceneRegistry<Light>::All())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

}  // namespace qv
