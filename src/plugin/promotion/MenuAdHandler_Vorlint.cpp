/*
 * Chooses what the player sees before the game scene. Start goes to LoadMenuAd when there is
 * network, and LoadAd then acts on the entry of the server's MenuAds list at PresentAdIndex. A
 * house-ad picture holds the flow until Close, called directly or on resuming the app; the
 * branches without an ad move on at once. LoadGameScene is where these routes meet, and it
 * compares the saved more-games version with the server's before changing scene. isAdLoaded is
 * static, so it outlives this component and also affects later menu visits.
 */
#include "plugin/promotion/MenuAdHandler_Vorlint.h"

#include <algorithm>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/net/Reachability.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "plugin/core/GameDataAccess.h"
#include "plugin/core/GameDataHandler.h"
#include "plugin/core/MainThread.h"
#include "plugin/core/NativeBridge.h"
#include "plugin/core/PluginManager.h"
#include "plugin/core/ServerDataHandler.h"
#include "plugin/promotion/HouseAdFiles.h"
#include "plugin/promotion/VorlintAdHandler_Vorlint.h"

namespace qv {
namespace {
bool Installed(const std::string& pkg) {
    auto* bridge = NativeBridge::Instance();
    // Without a native bridge the game counts as not installed, so its ad may still be shown.
    return bridge && bridge->IsGameAlreadyInstalled(pkg);
}
}  // namespace

void MenuAdHandler_Vorlint::Awake() {
    Instance = this;
}

void MenuAdHandler_Vorlint::OnDestroy() {
    if (Instance == this) Instance.reset();
}

void MenuAdHandler_Vorlint::Start() {
    if (Reachability::Current() != NetworkReachability::NotReachable)
        LoadMenuAd();
    else
        LoadGameScene();
}

void MenuAdHandler_Vorlint::LoadMenuAd() {
    auto* data = ServerDataHandler::Instance.get();
    const auto menuAds = data ? data->BaseData.MenuAds : std::vector<ADS>{};
    if (data) {
        const auto& excluded = data->CommonData.MenuAd.excludeMenuAds;
        // The usual route needs both: this app is not on the exclusion list, and no ad has been
        // started since the process began.
        if (std::find(excluded.begin(), excluded.end(), Application::identifier) == excluded.end() &&
            !isAdLoaded) {
            // Has to be set before LoadAd, which refuses an index that is not below TotalAdsCount,
            // and that starts at 0.
            TotalAdsCount = static_cast<int>(menuAds.size());
            LoadAd(PresentAdIndex);
            return;
        }
    }
    // Reached when the app is excluded, an ad was already started or there is no server data. With
    // ADMOB first in the list an interstitial is still tried; with VORLINT first the game simply
    // goes on.
    if (!menuAds.empty() && menuAds.front() == ADS::ADMOB) {
        TotalAdsCount = static_cast<int>(menuAds.size());
        LoadAd(PresentAdIndex);
        return;
    }
    GameDataAccess::NoInternetLoadGameData();
    LoadGameScene();
}

void MenuAdHandler_Vorlint::LoadAd(int) {
    auto* data = ServerDataHandler::Instance.get();
    // The index is checked against the live list as well as the count, because the list is read
    // afresh here.
    if (!data || PresentAdIndex < 0 || PresentAdIndex >= TotalAdsCount ||
        PresentAdIndex >= static_cast<int>(data->BaseData.MenuAds.size()))
        return;
    switch (data->BaseData.MenuAds[PresentAdIndex]) {
        case ADS::VORLINT:
            StartCoroutine(LoadVorlintAd());
            isAdLoaded = true;
            break;
        case ADS::ADMOB:
            // The interstitial belongs to the scene with build index 1; in any other scene this
            // branch does nothing.
            if (SceneManager::GetActiveScene().buildIndex() != 1) return;
            if (auto* pm = PluginManager::Instance.get(); pm && pm->LoadedAd != ADS::NONE) {
                pm->ShowInterstialAd();
                isAdLoaded = true;
            } else {
                // No interstitial is ready, so the game goes on and isAdLoaded stays as it was.
                LoadGameScene();
            }
            break;
        case ADS::NONE:
            LoadGameScene();
            break;
        default:
            break;
    }
}

Routine MenuAdHandler_Vorlint::LoadVorlintAd() {
    const std::string path = HouseAdFiles::MenuPicture();
    auto* data = ServerDataHandler::Instance.get();
    const std::string pkg = data ? data->CommonData.MenuAd.VorlintAd.PackageName : std::string();
    // A file that does not decode as a picture counts as missing.
    std::shared_ptr<Texture> texture = Installed(pkg) ? nullptr : HouseAdFiles::LoadPicture(path);
    if (!texture) {
        auto life = lifeToken();
        // The fall-through is queued, and the life token stops it from touching a handler
        // destroyed in the meantime.
        MainThread::Call([life, this] {
            if (life->alive) GooglePlayGamesMainThread();
        });
    } else {
        texture->mipmaps = false;
        menuAdTexture = texture;
        const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
        if (auto* image = menuAd.get()) {
            // The rectangle covers the whole texture, and preserveAspect keeps its proportions on
            // screens of another shape.
            image->sprite = Sprite::Create(texture, Rect(0, 0, w, h), Vector2(0, 0));
            image->preserveAspect = true;
        }
        if (auto* panel = MenuAd.get()) panel->SetActive(true);
    }
    co_await NextFrame();
}

void MenuAdHandler_Vorlint::Close() {
    // The record is reloaded first because LoadGameScene reads the saved more-games version from
    // it.
    GameDataAccess::NoInternetLoadGameData();
    LoadGameScene();
    // Needed even after LoadGameScene, which returns without a scene change when the next scene is
    // already the active one.
    DisableMenuAd();
}

void MenuAdHandler_Vorlint::OnAdClick() {
    if (auto* data = ServerDataHandler::Instance.get())
        Application::OpenURL("market://details?id=" + data->CommonData.MenuAd.VorlintAd.PackageName);
}

void MenuAdHandler_Vorlint::OnApplicationPause(bool paused) {
    // Only the resume matters. A player who tapped the ad and comes back from the store finds the
    // panel closed and the game going on.
    if (paused) return;
    auto* panel = MenuAd.get();
    if (SceneManager::GetActiveScene().name() == BaseScene && panel && panel->activeSelf()) Close();
}

void MenuAdHandler_Vorlint::LoadGameScene() {
    auto* pm = PluginManager::Instance.get();
    auto* data = ServerDataHandler::Instance.get();
    auto* saved = GameDataHandler::Instance.get();
    if (pm && pm->isInternetAvailable && data) {
        // No record counts as version 0. With 3 on the server and 2 saved, a sweep starts; once it
        // has saved 3, later calls skip it.
        const int savedVersion = saved && saved->GameData ? saved->GameData->miniMoregamesVersion : 0;
        auto* loader = VorlintAdHandler_Vorlint::Instance.get();
        // The coroutine runs on the loader, not on this handler, which the scene change below may
        // destroy. The running check prevents two sweeps from writing the same files at once.
        if (loader && data->CommonData.MiniMoreGames.version != savedVersion && !loader->isSweepRunning())
            loader->StartCoroutine(loader->DownloadMiniMoreGames());
    }
    if (!pm) return;
    // When this handler sits on the scene the game continues into, the game is already there: loading it
    // again would run this decision again, over and over.
    if (pm->NextScene == SceneManager::GetActiveScene().name()) return;
    SceneManager::LoadSceneAsync(pm->NextScene);
}

void MenuAdHandler_Vorlint::GooglePlayGamesMainThread() {
    // Same order as in Close, but there is no panel to hide because the picture was never shown.
    GameDataAccess::NoInternetLoadGameData();
    LoadGameScene();
}

void MenuAdHandler_Vorlint::Download(const std::string&) {
    StartCoroutine(DelayedLoadGameScene());
}

void MenuAdHandler_Vorlint::DownloadFile(const std::string&) {
    StartCoroutine(DelayedLoadGameScene());
}

Routine MenuAdHandler_Vorlint::DelayedLoadGameScene() {
    co_await NextFrame();
    LoadGameScene();
}

// The name is taken by value because the coroutine goes on after the caller's string may be gone.
Routine MenuAdHandler_Vorlint::loadScene(std::string SceneName) {
    co_await NextFrame();
    auto op = SceneManager::LoadSceneAsync(SceneName);
    op->allowSceneActivation = false;
    // Local copies of the two references let the loop run without reading this handler's members
    // again.
    auto bar = progressBar;
    auto label = progressText;
    while (!op->isDone()) {
        if (auto* b = bar.get()) b->fillAmount = op->progress;
        // The cast cuts off the fraction: a progress of 0.456 shows as "Loading...45%".
        if (auto* t = label.get())
            t->text = "Loading..." + std::to_string(static_cast<int>(op->progress * 100)) + "%";
        // Activation is held back until here, so the new scene cannot take over before progress
        // has reached 0.9.
        if (op->progress >= 0.9f) op->allowSceneActivation = true;
        co_await NextFrame();
    }
}

void MenuAdHandler_Vorlint::ShowInterstitial() {
    if (auto* pm = PluginManager::Instance.get()) pm->ShowLevelCompletedInterstitialAd();
}

void MenuAdHandler_Vorlint::ShowRewardedVideo() {
    if (auto* pm = PluginManager::Instance.get()) pm->ShowRewardedVideoAd();
}

void MenuAdHandler_Vorlint::RequestInterstitial() {
    if (auto* pm = PluginManager::Instance.get()) pm->RequestInterstitial();
}

void MenuAdHandler_Vorlint::DisableMenuAd() {
    if (auto* panel = MenuAd.get()) panel->SetActive(false);
}

}  // namespace qv
