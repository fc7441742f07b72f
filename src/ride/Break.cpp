/*
 * Swaps a pane for its shards once, when something under a root tagged "Player" enters the
 * trigger.
 */
#include "ride/Break.h"

#include "platform/physics/Collider.h"
#include "ride/Audio.h"

namespace qv {

void Break::OnTriggerEnter(Collider& other) {
    if (IsDone || !other.root().CompareTag("Player")) return;
    // Set first, because a vehicle with several colliders can enter more than once.
    IsDone = true;
    Transform& t = transform();
    Destroy(gameObject());
    if (brokenObject) {
        GameObject& shards = Instantiate(brokenObject, t.position(), t.rotation());
        shards.transform().SetLocalScale(t.lossyScale());
        Destroy(shards, 5.0f);
    }
    if (Audio* a = Audio::instance.get()) a->OnButtonClick(a->GlassBrake);
}

}  // namespace qv
