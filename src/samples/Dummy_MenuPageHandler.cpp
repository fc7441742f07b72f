/*
 * Wires menu buttons to the framework, mostly one call per button. Start asks for a rewarded video
 * and shows a banner; the plugin and login singletons may be absent, in which case their calls are
 * skipped, while Play and FacebookScore do not depend on them.
 */
#include "samples/Dummy_MenuPageHandler.h"

#include "platform/core/SceneManager.h"
#include "platform/services/ads/AdTypes.h"
#include "platform/services/facebook/FB.h"
#include "plugin/core/AdNetworkHandler.h"
#include "plugin/core/PluginManager.h"
#include "plugin/social/LoginHandler.h"

namespace qv {

void Dummy_MenuPageHandler::Start() {
    if (auto* pm = PluginManager::Instance.get()) {
        pm->RequestRewardedVideoAd();
        pm->ShowBanner(BannerType::MiniBanner, ads::AdPosition::TopLeft);
    }
}

void Dummy_MenuPageHandler::Play() {
    SceneManager::LoadScene("GameScene");
}

void Dummy_MenuPageHandler::MoreGames() {
    if (auto* pm = PluginManager::Instance.get()) pm->MoreGames();
}

void Dummy_MenuPageHandler::Share() {
    if (auto* pm = PluginManager::Instance.get()) pm->NativeShare(NativeShare::COMMON);
}

// The level passed by the caller is ignored; kRateLevel, 3, is sent.
void Dummy_MenuPageHandler::RatePopup(int) {
    if (auto* pm = PluginManager::Instance.get()) pm->ShowRatePopUp(kRateLevel);
}

void Dummy_MenuPageHandler::FacebookLogin() {
    if (auto* login = LoginHandler::Instance.get()) login->Login(LoginHandler::LoginType::FACEBOOK);
    // The sample only shows where a game would hear of the sign-in.
    authenticated_ = LoginHandler::Authenticated.Connect(*this, [] {});
}

// Posts a fixed score of 100; the reply is discarded.
void Dummy_MenuPageHandler::FacebookScore() {
    facebook::FB::API("/me/scores", facebook::HttpMethod::POST, [](const facebook::Result&) {},
                      {{"score", "100"}});
}

}  // namespace qv
