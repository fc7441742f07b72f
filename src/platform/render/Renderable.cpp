/*
 * Registers renderables while they are enabled and gathers a frame's draws from them. Collect
 * empties the queue, then lets each enabled, active one add its items through Submit. A static
 * object also registers a reset of the render settings.
 */
#include "platform/render/Renderable.h"

#include "platform/core/ProcessState.h"
#include "platform/core/SceneRegistry.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/RenderSettings.h"

namespace qv {
namespace {
// Ambient light and fog, which scenes set as they are built.
const ProcessStateReset resetRenderSettings("RenderSettings", [] { RenderSettings::Reset(); });
}  // namespace

void Renderable::OnEnable() {
    SceneRegistry<Renderable>::Add(this);
}
void Renderable::OnDisable() {
    SceneRegistry<Renderable>::Remove(this);
}
const std::vector<Renderable*>& Renderable::All() {
    return SceneRegistry<Renderable>::All();
}

void RenderQueue::Collect() {
    items.clear();
    for (Renderable* r : Renderable::All())
        if (r->isActiveAndEnabled()) r->Submit(*this);
}

}  // namespace qv
