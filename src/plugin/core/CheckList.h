#pragma once
// An integration check: placed in a scene, it exercises the facade's ad and analytics operations once.
#include "platform/core/Component.h"

namespace qv {

class CheckList : public Component {
public:
    void Start() override;
};

}  // namespace qv
