/*
 * Flattens the canvases into a list of quads in drawing order. Build brings the canvases up to
 * date, then walks each object tree and hands the list to the enabled graphics, parents before
 * children, so that children lie on top. Add stamps each quad with the clip set at that moment.
 */
#include "platform/ui/UIDrawList.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace qv {
namespace {
// Rectangles that do not meet give a zero-sized one, never nullopt, since nullopt means unclipped:
// spans 0 to 10 and 20 to 30 give x = 20 and width 0.
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Clip and alpha are passed by value, so a group or mask affects its own subtree and not its
// siblings. Nested groups multiply: 0.5 inside 0.5 gives 0.25.
void Walk(GameObject& go, UIDrawList& out, std::optional<Rect> clip, float alpha) {
    if (!go.activeInHierarchy()) return;
    if (auto* g = go.GetComponent<CanvasGroup>(); g && g->enabled()) alpha *= g->alpha;
    if (alpha <= 0.0f) return;
    for (auto& c : go.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->enabled() || g->destroyPending()) continue;
        // Set again for each graphic, as Draw receives the list and could change it.
        out.clip = clip;
        Color tint = g->stateTint;
        tint.a *= alpha;
        g->Draw(out, tint);
    }
    // Comes after the object's own graphics, so a mask clips its children but not itself.
    if (auto* m = go.GetComponent<RectMask2D>(); m && m->enabled())
        clip = Intersect(clip, RectTransform::Of(go).screenRect());
    for (Transform* t : go.transform().children()) Walk(t->gameObject(), out, clip, alpha);
}
}  // namespace

void UIDrawList::Add(std::shared_ptr<Texture> tex, const Vector2 pos[4], const Vector2 uv[4], Color c) {
    if (c.a <= 0.0f) return;
    UIQuad q;
    q.texture = std::move(tex);
    for (int i = 0; i < 4; ++i) {
        q.pos[i] = pos[i];
        q.uv[i] = uv[i];
    }
    q.color = c;
    q.clip = clip;
    quads.push_back(std::move(q));
}

void UIDrawList::AddRect(const Matrix4x4& m, Rect r, Rect uv, std::shared_ptr<Texture> tex, Color c) {
    // The corners run in the same order as the uvs below; the two must stay matched.
    Vector3 corners[4] = {
        {r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
    Vector2 pos[4];
    for (int i = 0; i < 4; ++i) {
        Vector3 w = m.MultiplyPoint3x4(corners[i]);
        pos[i] = {w.x, w.y};
    }
    Vector2 uvs[4] = {
        {uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}};
    Add(std::move(tex), pos, uvs, c);
}

void UIDrawList::Build(UIDrawList& out) {
    out.Clear();
    Canvas::ForceUpdateCanvases();
    for (Canvas* c : Canvas::SortedCanvases()) Walk(c->gameObject(), out, std::nullopt, 1.0f);
    out.clip.reset();
}

}  // namespace qv
