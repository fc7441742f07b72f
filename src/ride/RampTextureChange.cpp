/*
 * Picks one texture at random; without a material or textures nothing changes.
 */
#include "ride/RampTextureChange.h"

#include "platform/core/Random.h"

namespace qv {

void RampTextureChange::Start() {
    if (!Mat || Tex.empty()) return;
    Mat->mainTexture = Tex[Random::Range(0, static_cast<int>(Tex.size()))];
}

}  // namespace qv
