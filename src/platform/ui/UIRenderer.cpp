/*
 * Rebuilds the draw list on each Render and sends its quads, in order, to the batch.
 */
#include "platform/ui/UIRenderer.h"

namespace qv {

void UIRenderer::Render(int width, int height) {
    UIDrawList::Build(list_);
    batch_.Begin(width, height);
    for (const UIQuad& q : list_.quads) batch_.Add(q.texture.get(), q.pos, q.uv, q.color, q.clip);
    batch_.End();
}

}  // namespace qv
