#include "ride/PublicAnimsControl.h"

#include "platform/core/Time.h"
#include "ride/PlayerMove.h"

namespace qv {

void PublicAnimsControl::Update() {
    PlayerMove* ride = PlayerMove::instance.get();
    if (!ride || !ride->RagDollOnce) return;
    // Each frame asks for the trigger one second later; the first of those calls comes due one second after
    // the throw, and from then on one falls due every frame.
    if (!scheduled_) {
        scheduled_ = true;
        runFrom_ = Time::time + 1.0;
    }
    if (Time::time >= runFrom_)
        if (Animator* a = Anim.get()) a->SetTrigger("Run");
}

}  // namespace qv
