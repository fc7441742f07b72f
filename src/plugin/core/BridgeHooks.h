#pragma once
// The places where the framework tells the game that something happened. This class carries this
// game's reactions; the game's callback receiver component installs itself (a subclass, through
// ScopedService<BridgeHooks>::Install(*this)) while it exists, and until then these reactions run as they
// are.
#include <string>

#include "platform/core/ScopedService.h"

namespace qv {

class BridgeHooks {
public:
    virtual ~BridgeHooks() = default;
    // After a reward, through the main-thread queue: un-pauses the game and requests the next video.
    virtual void MainThreadOnRewardedFinished();
    // A video closed before its reward: requests the next one.
    virtual void OnRewardVideoMiddleClosed();
    virtual void OnNoRewardedVideoAdsFound() {}
    virtual void OnSignInEvent(bool isSignIn) {}
    // Puts the toast's text into the first text element under the toast panel.
    virtual void ToastContent(const std::string& msg);
    virtual void ShowExitPage() {}

    // The installed hooks, or this class's own reactions.
    static BridgeHooks& Current();
    // The text ToastContent shows for `msg` in the current language.
    static std::string ToastText(const std::string& msg);
};

}  // namespace qv
