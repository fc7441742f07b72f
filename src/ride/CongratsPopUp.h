#pragma once
// The congratulations panel shown on the first completion ever, in place of going straight to the showroom.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace qv {

class CongratsPopUp : public Component {
public:
    std::vector<Ref<GameObject>> anims;
    void Start() override;
    void OnLetsGoClick();
};

}  // namespace qv
