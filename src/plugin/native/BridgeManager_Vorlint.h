#pragma once
// The one place where the framework tells the game that something happened (a rewarded video finished or
// was closed early, no video, a sign-in, the exit page asked for, a toast's text). The reactions of this
// game are the framework's defaults: un-pausing and asking for the next video after a reward, the next
// video after an early close, and the toast text in the player's language. While this component lives, the
// framework calls it.
#include "platform/core/Component.h"
#include "plugin/core/BridgeHooks.h"

namespace qv {

class BridgeManager_Vorlint : public Component, public BridgeHooks {
public:
    static inline Ref<BridgeManager_Vorlint> Instance;

    // A hook for the end of a Facebook share; this game adds no reaction.
    void OnFacebookShare(int signIn) {}

    void Awake() override;
    void OnDestroy() override;

private:
    ServiceInstallation installed_;
};

}  // namespace qv
