#include "platform/render/Light.h"

#include <algorithm>

namespace qv {
namespace {
std::vector<Light*>& Registry() {
    static std::vector<Light*> list;
    return list;
}
}  // namespace

void Light::OnEnable() {
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}
void Light::OnDisable() {
    std::erase(Registry(), this);
}

Light* Light::main() {
    for (Light* l : Registry())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

}  // namespace qv
