/*
 * Starts the house-ad loaders side by side and calls done once they have ended or the time is up.
 * Run skips all this when the setting is off and calls done directly, so the start-up continues
 * either way. The wait only polls flags kept by the loaders and does not stop them, so a slow
 * download can go on after done.
 */
#include "plugin/promotion/PromotionStartup.h"

#include "platform/core/Time.h"
#include "plugin/core/GameDataHandler.h"
#include "plugin/core/PluginManager.h"
#include "plugin/core/ServerDataHandler.h"
#include "plugin/promotion/GifAdLoadingHandler.h"
#include "plugin/promotion/VorlintAdHandler_Vorlint.h"

namespace qv {

void PromotionStartup::Awake() {
    installed_ = ScopedService<StartupStep>::Install(*this);
}

void PromotionStartup::OnDestroy() {
    installed_.Reset();
}

void PromotionStartup::Run(std::function<void()> done) {
    if (!loadHouseAds) {
        done();
        return;
    }
    StartCoroutine(RunLoaders(std::move(done)));
}

Routine PromotionStartup::RunLoaders(std::function<void()> done) {
    auto* ad = VorlintAdHandler_Vorlint::Instance.get();
    auto* gif = GifAdLoadingHandler::Instance.get();
    if (ad) ad->StartCoroutine(ad->Initialize());
    if (gif) gif->StartCoroutine(gif->DownloadGifAd());
    auto* pm = PluginManager::Instance.get();
    auto* data = ServerDataHandler::Instance.get();
    auto* saved = GameDataHandler::Instance.get();
    const int savedVersion = saved && saved->GameData ? saved->GameData->miniMoregamesVersion : 0;
    if (ad && pm && pm->isInternetAvailable && data && data->CommonData.MiniMoreGames.version != savedVersion)
        ad->StartCoroutine(ad->DownloadMiniMoreGames());
    // Unscaled time keeps the limit working even if the game's time scale is 0.
    const double start = Time::unscaledTime;
    const double limit = timeOut;
    co_await Until([start, limit] {
        // The instances are looked up at every poll because a loader may vanish during the wait; a
        // missing one counts as ended.
        auto* a = VorlintAdHandler_Vorlint::Instance.get();
        auto* g = GifAdLoadingHandler::Instance.get();
        const bool ended = (!a || (a->menuStepEnded && !a->isSweepRunning())) && (!g || g->gifStepEnded);
        return ended || Time::unscaledTime - start >= limit;
    });
    done();
}

}  // namespace qv
