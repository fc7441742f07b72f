#include "platform/render/Renderable.h"

#include <algorithm>

#include "platform/render/RenderQueue.h"

namespace qv {
namespace {
std::vector<Renderable*>& Registry() {
    static std::vector<Renderable*> list;
    return list;
}
}  // namespace

void Renderable::OnEnable() {
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}
void Renderable::OnDisable() {
    std::erase(Registry(), this);
}
const std::vector<Renderable*>& Renderable::All() {
    return Registry();
}

void RenderQueue::Collect() {
    items.clear();
    for (Renderable* r : Renderable::All())
        if (r->isActiveAndEnabled()) r->Submit(*this);
}

}  // namespace qv
