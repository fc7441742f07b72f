#pragma once
// The pull-back volume near the end of the track: the ride camera pulls back with a whoosh.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace qv {

class CamPositionChange : public Component {
public:
    static inline Ref<CamPositionChange> instance;
    bool CaMChangePosTrigger = false;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace qv
