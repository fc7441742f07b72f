/*
 * Turns the component into one queued draw, or none without mesh or material; the queue borrows
 * raw pointers.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Transform.h"
#include "platform/render/RenderQueue.h"

namespace qv {

void MeshRenderer::Submit(RenderQueue& queue) {
    if (!mesh || !material) return;
    queue.Add(mesh.get(), material.get(), transform().localToWorldMatrix(), castShadows, receiveShadows);
}

}  // namespace qv
