/*
 * Keeps one app-open ad and takes it through a cycle of loading, showing and replacing. LoadAd
 * stores the ad with its arrival time; ShowAdIfAvailable subscribes to the ad's events and shows
 * it, and a close or a failed show drops it and loads the next. The SDK's callbacks leave the
 * manager's state alone and post to the main thread, where the life token is tested first.
 */
#include "plugin/ads/AppOpenAdManager.h"

#include "platform/core/Log.h"
#include "platform/services/ads/AppOpenAd.h"
#include "platform/services/ads/MobileAds.h"
#include "plugin/core/MainThread.h"

namespace qv {

bool AppOpenAdManager::IsAdAvailable() const {
    // Strictly less: an ad loaded at 08:00 is available at 11:59 but not at 12:00.
    return ad != nullptr && ads::MobileAds::UtcNow() - loadTime < std::chrono::hours(4);
}

void AppOpenAdManager::LoadAd() {
    auto life = lifeToken();
    ads::AppOpenAd::Load(
        appOpenAdId, ads::ScreenOrientation::Portrait, ads::AdRequest{},
        [this, life](const std::shared_ptr<ads::AppOpenAd>& loaded,
                     const std::optional<ads::AdError>& error) {
            // The answer comes on the SDK's thread; the manager's state is the main thread's.
            MainThread::Call([this, life, loaded, error] {
                if (!life->alive) return;
                // A failed load leaves the stored ad and its time as they were.
                if (error) {
                    Debug::Log("Failed to load the ad. (reason: " + error->GetMessage() + ")");
                    return;
                }
                ad = loaded;
                loadTime = ads::MobileAds::UtcNow();
            });
        });
}

void AppOpenAdManager::ShowAdIfAvailable() {
    // showPending_ covers the time from the request until the ad opens, and isShowingAd from then
    // until it closes. Another foreground change in either phase must not subscribe and show a
    // second time.
    if (!IsAdAvailable() || isShowingAd || showPending_) return;
    showPending_ = true;
    auto life = lifeToken();
    auto shown = ad;
    // Wraps a step for the main thread. It captures the token instead of `this` and finds the
    // manager through Instance when it runs.
    auto onMain = [life](std::function<void(AppOpenAdManager&)> fn) {
        return [life, fn = std::move(fn)] {
            if (life->alive)
                if (auto* m = Instance.get()) fn(*m);
        };
    };
    shown->OnAdFullScreenContentOpened += [onMain] {
        MainThread::Call(onMain([](AppOpenAdManager& m) {
            Debug::Log("Displayed app open ad");
            m.isShowingAd = true;
            m.showPending_ = false;
        }));
    };
    shown->OnAdImpressionRecorded += [onMain] {
        MainThread::Call(onMain([](AppOpenAdManager&) { Debug::Log("Recorded ad impression"); }));
    };
    shown->OnAdPaid += [onMain](const ads::AdValue& value) {
        MainThread::Call(onMain([value](AppOpenAdManager&) {
            Debug::Log("Received paid event. (currency: " + value.CurrencyCode +
                       ", value: " + std::to_string(value.Value));
        }));
    };
    shown->OnAdFullScreenContentClosed += [onMain] {
        MainThread::Call(onMain([](AppOpenAdManager& m) {
            Debug::Log("Closed app open ad");
            m.isShowingAd = false;
            m.showPending_ = false;
            // Cleared before loading, so the used ad cannot be offered again while the next one is
            // on its way.
            m.ad = nullptr;
            m.LoadAd();
        }));
    };
    shown->OnAdFullScreenContentFailed += [onMain](const ads::AdError& error) {
        MainThread::Call(onMain([error](AppOpenAdManager& m) {
            Debug::Log("Failed to present the ad (reason: " + error.GetMessage() + ")");
            m.showPending_ = false;
            m.ad = nullptr;
            m.LoadAd();
        }));
    };
    shown->Show();
}

}  // namespace qv
