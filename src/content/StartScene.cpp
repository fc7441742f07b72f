// The start scene (build index 0): the "PluginManager" object with the framework's components, kept
// across every scene load. Its start-up ends by loading the scene named by "PluginManager.NextScene".
#include <nlohmann/json.hpp>

#include "content/ExitPagePrefab.h"
#include "localization/Localize.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "plugin/ads/AdmobHandler_Vorlint.h"
#include "plugin/ads/AppOpenAdManager.h"
#include "plugin/analytics/AnalyticsHandler_Vorlint.h"
#include "plugin/analytics/AppsFlyerHandler.h"
#include "plugin/analytics/CrashlyticsHandler_Vorlint.h"
#include "plugin/analytics/FirebaseAnalyticsHandler_Vorlint.h"
#include "plugin/analytics/GameAnalytics_Handler_Vorlint.h"
#include "plugin/analytics/OneSignalHandler_Vorlint.h"
#include "plugin/core/GameDataHandler.h"
#include "plugin/core/InternetHandler.h"
#include "plugin/core/MainThread.h"
#include "plugin/core/PluginManager.h"
#include "plugin/core/ServerDataHandler.h"
#include "plugin/core/ToastPopupScript.h"
#include "plugin/core/TrackInstallsHandler.h"
#include "plugin/native/BridgeManager_Vorlint.h"
#include "plugin/native/StackManager.h"
#include "plugin/native/VorlintLibHandler_Vorlint.h"
#include "plugin/promotion/GifAdLoadingHandler.h"
#include "plugin/promotion/PromotionStartup.h"
#include "plugin/promotion/VorlintAdHandler_Vorlint.h"
#include "plugin/social/FacebookHandler_Vorlint.h"
#include "plugin/social/GooglePlayGamesHandler.h"
#include "plugin/social/LoginHandler.h"

namespace {
using namespace qv;

template <class T>
T RecordSetting(const std::string& key) {
    T record;
    if (auto j = Settings::Get(key)) {
        try {
            from_json(*j, record);
        } catch (const nlohmann::json::exception& e) {
            Debug::LogError("Setting " + key + " is not a valid record: " + e.what());
        }
    }
    return record;
}

void BuildStartScene(Scene& scene) {
    Camera& camera = scene.CreateGameObject("Main Camera").AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = Color::FromRGBA8(24, 32, 56);
    // What the player sees while start-up checks the network and fetches the configuration.
    Canvas& splash = UI::CreateCanvas(scene, "SplashCanvas", 0);
    UI::CreateText(splash.gameObject(), "Title", Application::productName, 96, Color::FromRGBA8(255, 206, 84),
                   TextAnchor::MiddleCenter, {0, 40}, {900, 140});
    Text& loading = UI::CreateText(splash.gameObject(), "Loading", "Loading...", 32,
                                   Color(0.85f, 0.88f, 0.95f), TextAnchor::MiddleCenter, {0, -80}, {600, 60});
    // The language table is read once here and followed by every screen after it.
    Localization::EnsureLanguageObjects(scene);
    Localization::Localize(loading);

    GameObject& go = scene.CreateGameObject("PluginManager");
    // The queue first, so its start (which clears the lists) comes before anything is queued.
    go.AddComponent<MainThread>();

    // The local game record lives with the framework: start-up loads it and every scene reaches it.
    go.AddComponent<GameDataHandler>();

    auto& data = go.AddComponent<ServerDataHandler>();
    data.BaseDataFileName = Settings::GetString("ServerDataHandler.BaseDataFileName", "VorlintBaseData");
    data.CommonData = RecordSetting<qv::CommonData>("ServerDataHandler.CommonData");
    data.BaseData = RecordSetting<qv::BaseData>("ServerDataHandler.BaseData");

    auto& internet = go.AddComponent<InternetHandler>();
    internet.probeURL = Settings::GetString("InternetHandler.probeURL", "http://127.0.0.1:8642/health");
    internet.timeOut = static_cast<float>(Settings::GetDouble("InternetHandler.timeOut", 10));

    go.AddComponent<AppOpenAdManager>();
    auto& admob = go.AddComponent<AdmobHandler_Vorlint>();
    const std::string test = "ca-app-pub-3940256099942544/";
    admob.InterstitialAdID =
        Settings::GetString("AdmobHandler_Vorlint.InterstitialAdID", test + "1033173712");
    admob.rewardedVideoAdID =
        Settings::GetString("AdmobHandler_Vorlint.rewardedVideoAdID", test + "5224354917");
    admob.BannerAdId = Settings::GetString("AdmobHandler_Vorlint.BannerAdId", test + "6300978111");
    admob.AppOpenAdId = Settings::GetString("AdmobHandler_Vorlint.AppOpenAdId", test + "9257395921");

    auto& track = go.AddComponent<TrackInstallsHandler>();
    track.TrackServer =
        Settings::GetString("TrackInstallsHandler.TrackServer", TrackInstallsHandler::kDefaultTrackServer);
    track.initializeOnStart = Settings::GetBool("TrackInstallsHandler.initializeOnStart", false);

    // The maker's native library bridge first: the back-key stack registers with it.
    go.AddComponent<VorlintLibHandler_Vorlint>();
    go.AddComponent<StackManager>();
    go.AddComponent<BridgeManager_Vorlint>();
    // Analytics: the fan-out and the four services (Facebook through its gateway), crash reports and push.
    go.AddComponent<AnalyticsHandler_Vorlint>();
    go.AddComponent<FirebaseAnalyticsHandler_Vorlint>();
    go.AddComponent<FacebookHandler_Vorlint>();
    go.AddComponent<LoginHandler>();
    auto& games = go.AddComponent<GooglePlayGamesHandler>();
    games.leaderboardId = Settings::GetString("GooglePlayGamesHandler.leaderboardId");
    // A run may sign in with the cloud save once the game proper is up
    // ("GooglePlayGamesHandler.signInOnStart" = "CLOUD_DATA"), as a device that keeps its progress in Play
    // Games does; the game then carries on in that scene with the reconciled record.
    if (Settings::GetString("GooglePlayGamesHandler.signInOnStart") == "CLOUD_DATA") {
        auto pending = std::make_shared<bool>(true);
        SceneManager::sceneLoaded.Add(games, [g = &games, pending](Scene& loaded, LoadSceneMode) {
            if (!*pending || loaded.buildIndex() == 0) return;
            *pending = false;
            g->continueIntoGame = [] {};
            g->SignIn(GooglePlayGamesHandler::SignInType::CLOUD_DATA);
        });
    }
    go.AddComponent<GameAnalytics_Handler_Vorlint>();
    go.AddComponent<AppsFlyerHandler>().AppFlyersID = Settings::GetString("AppsFlyerHandler.AppFlyersID");
    go.AddComponent<CrashlyticsHandler_Vorlint>();
    go.AddComponent<OneSignalHandler_Vorlint>().OneSignalID =
        Settings::GetString("OneSignalHandler_Vorlint.OneSignalID");
    // The house-ad loaders; a setting runs them during start-up so that the menu can show the house ads.
    go.AddComponent<VorlintAdHandler_Vorlint>();
    go.AddComponent<GifAdLoadingHandler>();
    auto& promotion = go.AddComponent<PromotionStartup>();
    promotion.loadHouseAds = Settings::GetBool("PromotionStartup.loadHouseAds", false);
    promotion.timeOut = static_cast<float>(Settings::GetDouble("PromotionStartup.timeOut", 15));

    auto& pm = go.AddComponent<PluginManager>();
    pm.CommonDataURL = Settings::GetString("PluginManager.CommonDataURL");
    pm.BaseDataURL = Settings::GetString("PluginManager.BaseDataURL");
    pm.NextScene = Settings::GetString("PluginManager.NextScene", "menu");
    pm.isPotraitGame = Settings::GetBool("PluginManager.isPotraitGame", false);

    // The in-game toast panel: rests below the bottom edge and slides up for each toast.
    Canvas& toastCanvas = UI::CreateCanvas(scene, "ToastCanvas", 20000);
    Image& panel = UI::CreateImage(toastCanvas.gameObject(), "ToastPanel", Color(0.08f, 0.08f, 0.1f, 0.92f),
                                   {0, -250}, {720, 96}, UI::RoundedSprite());
    RectTransform& panelRect = RectTransform::Of(panel.gameObject());
    panelRect.SetAnchors({0.5f, 0}, {0.5f, 0});
    panel.raycastTarget = false;
    Text& label =
        UI::CreateText(panel.gameObject(), "ToastText", "", 30, Color::white(), TextAnchor::MiddleCenter);
    RectTransform::Of(label.gameObject()).Stretch(16, 16, 8, 8);
    panel.gameObject().AddComponent<ToastPopupScript>();
    pm.toastPopUp = &panel.gameObject();
    // The game's exit page lives with the toast canvas, across scenes.
    BuildExitGamePage(toastCanvas.gameObject());
}

qv::SceneRegistration start("Start", 0, BuildStartScene);
}  // namespace
