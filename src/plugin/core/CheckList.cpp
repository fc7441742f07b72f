/*
 * Fires the facade's calls one after another without waiting between them, so the show calls do
 * not depend on the first request having finished; the video's outcome arrives in the callback and
 * is only logged.
 */
#include "plugin/core/CheckList.h"

#include "platform/core/Log.h"
#include "plugin/core/PluginManager.h"

namespace qv {

void CheckList::Start() {
    auto* pm = PluginManager::Instance.get();
    if (!pm) return;
    pm->RequestInterstitial();
    pm->ShowLevelCompletedInterstitialAd();
    pm->ShowLevelFailedInterstitialAd();
    pm->ShowPauseToHomeInterstitalAd();
    pm->ShowRewardVideoWithCallback([](bool success) {
        if (success)
            Debug::Log("Reward Video Success...");
        else
            Debug::Log("Reward Video fail or Closed...");
    });
    pm->SetReachedPage(Page::Game_Page);
    (void)pm->CurrentDateTime();
}

}  // namespace qv
