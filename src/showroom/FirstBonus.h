#pragma once
// The menu's one-time welcome gift of 200 cash: shown while unclaimed, gone for good once claimed.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class FirstBonus : public qv::Component {
public:
    static constexpr int Cash = 200;
    std::vector<qv::Ref<qv::GameObject>> anims;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCliaimClick();
};
