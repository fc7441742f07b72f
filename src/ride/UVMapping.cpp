#include "ride/UVMapping.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

namespace qv {

void UVMapping::Start() {
    MeshRenderer* r = GetComponent<MeshRenderer>();
    if (!r || !r->material) return;
    // The object's own material: a scrolling sea must not scroll every other surface that shares its look.
    material_ = std::make_shared<Material>(*r->material);
    r->material = material_;
    startOffset_ = material_->mainTextureOffset;
    offstVal = 0;
}

void UVMapping::Update() {
    if (!material_) return;
    offstVal += Time::deltaTime * speedOfMapping;
    material_->mainTextureOffset = {startOffset_.x, offstVal};
}

}  // namespace qv
