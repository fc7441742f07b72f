/*
 * Carries the default reactions to framework events: the end of a rewarded video leads back to the
 * plugin manager for the next request, and a toast gets its translated text written into the
 * panel. Current looks up the installed receiver on each call, so installing one takes effect at
 * once. Without a plugin manager the requests and the toast are skipped.
 */
#include "plugin/core/BridgeHooks.h"

#include <sstream>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "plugin/core/LanguageSeam.h"
#include "plugin/core/PluginManager.h"

namespace qv {

BridgeHooks& BridgeHooks::Current() {
    static BridgeHooks fallback;
    auto* installed = ScopedService<BridgeHooks>::Current();
    return installed ? *installed : fallback;
}

void BridgeHooks::MainThreadOnRewardedFinished() {
    // Only a full stop is undone; a slowed scale such as 0.5 stays.
    if (Time::timeScale == 0) Time::timeScale = 1;
    if (auto* pm = PluginManager::Instance.get()) pm->RequestRewardedVideoAd();
}

void BridgeHooks::OnRewardVideoMiddleClosed() {
    if (auto* pm = PluginManager::Instance.get()) pm->RequestRewardedVideoAd();
}

std::string BridgeHooks::ToastText(const std::string& msg) {
    std::istringstream words(msg);
    std::string w;
    words >> w;
    const std::string coins = "Coins Added Successfully";
    if (msg.find(coins) != std::string::npos) {
        std::string phrase = LanguageSeam::GetCurrentLanguageText(coins);
        if (LanguageSeam::IsCurrentLanguageIndex(13)) {
            std::string out;
            // Here a 0 in the phrase marks the number's place: for "50 Coins Added Successfully"
            // every 0 in it becomes 50, while other languages get 50 put in front.
            for (char c : phrase) out += c == '0' ? w : std::string(1, c);
            return out;
        }
        return w + " " + phrase;
    }
    for (const char* p : {"Keys Added Successfully", "Hoverboards Added Successfully",
                          "Wings Added Successfully", "Scorebooster Added Successfully"})
        if (msg.find(p) != std::string::npos) return w + " " + LanguageSeam::GetCurrentLanguageText(p);
    // Unrecognised messages, an empty one included, pass through untranslated.
    return msg;
}

void BridgeHooks::ToastContent(const std::string& msg) {
    auto* pm = PluginManager::Instance.get();
    if (!pm) return;
    GameObject* panel = pm->toastPopUp.get();
    if (!panel) return;
    if (auto* text = panel->GetComponentInChildren<Text>(true)) text->text = ToastText(msg);
}

}  // namespace qv
