#pragma once
// The crowd: one second after the rider has been thrown, its animator's trigger "Run" is set, and it is set
// again every frame from then on, which keeps the crowd in its running state.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Animator.h"

namespace qv {

class PublicAnimsControl : public Component {
public:
    Ref<Animator> Anim;
    void Update() override;

private:
    bool scheduled_ = false;
    double runFrom_ = 0;
};

}  // namespace qv
