#pragma once
// Clips drawing and pointer hits of the object's children to its rectangle (axis-aligned).
#include "platform/core/Component.h"

namespace qv {

class RectMask2D : public Component {};

}  // namespace qv
