#include "plugin/core/PluginManager.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/storage/DataPath.h"
#include "platform/storage/PlayerPrefs.h"
#include "plugin/core/AnalyticsSeam.h"
#include "plugin/core/BaseData.h"
#include "plugin/core/BridgeHooks.h"
#include "plugin/core/CommonData.h"
#include "plugin/core/GameConstants_Vorlint.h"
#include "plugin/core/GameDataAccess.h"
#include "plugin/core/InternetHandler.h"
#include "plugin/core/MainThread.h"
#include "plugin/core/NativeBridge.h"
#include "plugin/core/ServerDataHandler.h"
#include "plugin/core/ToastPopupScript.h"

namespace qv {

// ---- Start-up -------------------------------------------------------------------------------------

void PluginManager::Awake() {
    Instance = this;
    DontDestroyOnLoad(gameObject());
    Debug::Log(DataPath::persistentDataPath());
}

void PluginManager::Start() {
    auto onChecked = [life = lifeToken(), this](bool isConnected) {
        if (!life->alive) return;
        isInternetAvailable = isConnected;
        StartCoroutine(HitServer());
        GameDataAccess::NoInternetLoadGameData();
        if (isConnected)
            RequestingServerData();
        else
            OnServerDataLoaded();
    };
    if (auto* internet = InternetHandler::Instance.get())
        StartCoroutine(internet->CheckInternetConnection(onChecked));
    else
        onChecked(false);
}

void PluginManager::Update() {
    lastShown += Time::deltaTime;
}

void PluginManager::OnDestroy() {
    if (Instance == this) Instance.reset();
}

void PluginManager::RequestingServerData() {
    if (auto* data = ServerDataHandler::Instance.get())
        StartCoroutine(data->LoadServerData());
    else
        OnServerDataLoaded();  // without the loader the scene editor's configuration stays
}

void PluginManager::OnServerDataLoaded() {
    if (auto* data = ServerDataHandler::Instance.get()) lastShown = data->BaseData.AdsDelay.AdToAdDelay;
    CheckGameUpdatedVersion();
}

void PluginManager::CheckGameUpdatedVersion() {
    auto* data = ServerDataHandler::Instance.get();
    if (isInternetAvailable && data && NativeBridge::Instance()) {
        const std::string& storeVersion = data->BaseData.version.armv7;
        // A document that names no store version says nothing about being out of date.
        if (!storeVersion.empty() && storeVersion != Application::version) {
            ShowUpdateVersionDailog();
            return;
        }
    }
    LoadNextScene();
}

void PluginManager::ShowUpdateVersionDailog() {
    if (auto* bridge = NativeBridge::Instance())
        bridge->ShowAlertDialog("Please Update The Game To Latest Version", "Update", "Cancel",
                                NativeDialogType::UPDATEPOPUP);
}

void PluginManager::OnUpdateVersionCancel() {
    LoadNextScene();
}

void PluginManager::LoadNextScene() {
    if (Reachability::Current() != NetworkReachability::NotReachable) OnDataLoaded();
    if (!SceneManager::FindDefinition(NextScene)) {
        Debug::LogError("PluginManager: the next scene \"" + NextScene + "\" is not in the build");
        return;
    }
    SceneManager::LoadScene(NextScene);
}

void PluginManager::OnDataLoaded() {
    // The Facebook handler is initialised here once it is part of the build.
}

// ---- Server time ----------------------------------------------------------------------------------

Routine PluginManager::HitServer() {
    if (!isInternetAvailable) {
        currentDateTime = DateTimes::Now();
        co_return;
    }
    std::shared_ptr<HttpRequest> request = HttpClient::Default().Get(GameConstants_Vorlint::DATE_TIME_URL());
    co_await request;
    if (!request->isSuccess()) {
        currentDateTime = DateTimes::Now();
        co_return;
    }
    if (auto parsed = StringToDateTime(request->text())) {
        currentDateTime = *parsed;
    } else {
        Debug::LogWarning("Server time not understood; using the device's time");
        currentDateTime = DateTimes::Now();
    }
}

namespace {
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}
std::optional<int> ParseInt(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}
}  // namespace

std::optional<DateTime> PluginManager::StringToDateTime(const std::string& dateType) {
    auto halves = Split(dateType, '#');
    if (halves.size() != 2) return std::nullopt;
    auto date = Split(halves[0], '-');
    auto time = Split(halves[1], ':');
    if (date.size() != 3 || time.size() != 3) return std::nullopt;
    auto d = ParseInt(date[0]), mo = ParseInt(date[1]), y = ParseInt(date[2]);
    auto h = ParseInt(time[0]), mi = ParseInt(time[1]), s = ParseInt(time[2]);
    if (!d || !mo || !y || !h || !mi || !s) return std::nullopt;
    return DateTimes::FromParts(*y, *mo, *d, *h, *mi, *s);
}

DateTime PluginManager::CurrentDateTime() const {
    return currentDateTime + std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::duration<double>(Time::realtimeSinceStartup));
}

bool PluginManager::IsRated() const {
    return PlayerPrefs::HasKey(GameConstants_Vorlint::RATED);
}

// ---- Pass-throughs --------------------------------------------------------------------------------

void PluginManager::ShowToast(const std::string& msg) {
    if (toastPopUp) {
        BridgeHooks::Current().ToastContent(msg);
        if (auto* panel = ToastPopupScript::Instance.get()) panel->ShowToast();
    } else if (auto* bridge = NativeBridge::Instance()) {
        bridge->ShowToast(msg);
    }
}

void PluginManager::ShowDelayToast(float Delaytime, const std::string& msg) {
    StartCoroutine(ShowDelayToastRoutine(Delaytime, msg));
}

Routine PluginManager::ShowDelayToastRoutine(float Delaytime, std::string msg) {
    auto life = lifeToken();
    co_await Seconds(Delaytime);
    if (life->alive && Instance.get() == this) ShowToast(msg);
}

void PluginManager::ShowLoading() {
    if (auto* bridge = NativeBridge::Instance()) bridge->ShowLoading();
}

void PluginManager::DismissLoading() {
    if (auto* bridge = NativeBridge::Instance()) bridge->DismissLoading();
}

void PluginManager::NativeShare(qv::NativeShare nativeShare) {
    if (auto* bridge = NativeBridge::Instance()) bridge->NativeSharing(nativeShare);
}

void PluginManager::MoreGames() {
    auto* data = ServerDataHandler::Instance.get();
    if (!data) return;
    const std::string& v = data->BaseData.MoreGames;
    if (v.find('.') != std::string::npos)
        Application::OpenURL("market://details?id=" + v);
    else
        Application::OpenURL("market://search?q=pub:" + v);
}

void PluginManager::RateUS() {
    Application::OpenURL("market://details?id=" + Application::identifier);
}

void PluginManager::ExitPage() {
    BridgeHooks::Current().ShowExitPage();
}

void PluginManager::ShowRatePopUp() {
    if (!ServerDataHandler::Instance) return;
    if (auto* bridge = NativeBridge::Instance())
        bridge->ShowAlertDialog("Please Rate this game", "Rate US", "Cancel", NativeDialogType::RATEPOPUP);
}

void PluginManager::ShowRatePopUp(int levelNumber) {
    auto* data = ServerDataHandler::Instance.get();
    if (!data) return;
    const auto& rate = data->BaseData.RatePopUp;
    if (!rate.isEnabled) return;
    if (std::find(rate.levelNumbers.begin(), rate.levelNumbers.end(), levelNumber) == rate.levelNumbers.end())
        return;
    auto rated = GameDataAccess::IsRated();
    if (!rated || *rated) return;
    ShowRatePopUp();
}

void PluginManager::ShowPromoPage(const std::string& msg, const std::string& yesButtonName,
                                  const std::string& noButtonName) {
    if (auto* bridge = NativeBridge::Instance())
        bridge->ShowAlertPromoCode(msg, yesButtonName, noButtonName, NativeDialogType::PROMOPAGE);
}

void PluginManager::OnPromoCodeSuccess(int gift) {
    ShowToast("Promo Code Applied Successfully");
}

void PluginManager::SetReachedPage(Page page) {
    AnalyticsSeam::Send(PageName(page), -1);
}
void PluginManager::SetReachedPage(const std::string& page) {
    AnalyticsSeam::Send(page, -1);
}
void PluginManager::SetReachedPage(Page page, int levelNo) {
    AnalyticsSeam::Send(PageName(page), levelNo);
}
void PluginManager::SetReachedPage(const std::string& page, int levelNo) {
    AnalyticsSeam::Send(page, levelNo);
}

void PluginManager::OnSignIn(bool isSignIn) {
    BridgeHooks::Current().OnSignInEvent(isSignIn);
}
void PluginManager::OnSignOut(bool isSignIn) {
    BridgeHooks::Current().OnSignInEvent(isSignIn);
}

// ---- Interstitials --------------------------------------------------------------------------------

void PluginManager::RequestInterstitial() {
    auto* data = ServerDataHandler::Instance.get();
    if (!data) return;
    const BaseData& b = data->BaseData;
    if (b.InterstitialAdsShowingType == ADSHOWINGTYPE::NORMAL) {
        RequestInterstitial(0);
        return;
    }
    RotationInterstitialAdsPreference += 1;
    if (b.InterstitialAdsShowingType == ADSHOWINGTYPE::BACKUP_ROTATIONAL) {
        BackupRotationalInterstitialAdsCountInGame = 1;
        if (RotationInterstitialAdsPreference >= b.BackupRotationalInterstitialAdsCount)
            RotationInterstitialAdsPreference = 0;
    }
    if (RotationInterstitialAdsPreference >= static_cast<int>(b.InterstitialAds.size()))
        RotationInterstitialAdsPreference = 0;
    RequestInterstitial(RotationInterstitialAdsPreference);
}

void PluginManager::RequestInterstitial(int index) {
    auto* data = ServerDataHandler::Instance.get();
    if (!data) return;
    for (;;) {
        if (LoadedAd != ADS::NONE && LoadedAd != ADS::NEWREQUEST) return;
        LoadedAd = ADS::LOADING;
        const auto& list = data->BaseData.InterstitialAds;
        if (index < 0 || index >= static_cast<int>(list.size())) {
            LoadedAd = ADS::NONE;
            return;
        }
        RequestInterstitialIndex = index;
        switch (list[index]) {
            case ADS::ADMOB:
                if (auto* admob = AdNetworkHandler::Current())
                    StartCoroutine(admob->RequestInterstitial(RequestPage::Game_Page));
                return;
            case ADS::UNITY:
            case ADS::VUNGLE:
            case ADS::IRONSOURCE:
            case ADS::FACEBOOK:
            case ADS::APPLOVIN:
            case ADS::MOPUB:
                return;  // no handler: the request stays pending
            default:
                LoadedAd = ADS::NEWREQUEST;
                RequestInterstitialIndex = 0;
                // A list whose first entry names no network would restart here for ever.
                if (index == 0) {
                    LoadedAd = ADS::NONE;
                    return;
                }
                index = 0;
                break;
        }
    }
}

void PluginManager::AdvanceInterstitialRotation() {
    auto* data = ServerDataHandler::Instance.get();
    if (!data) return;
    const BaseData& b = data->BaseData;
    LoadedAd = ADS::NEWREQUEST;
    RequestInterstitialIndex += 1;
    const int n = static_cast<int>(b.InterstitialAds.size());
    if (b.InterstitialAdsShowingType == ADSHOWINGTYPE::BACKUP_ROTATIONAL) {
        const int B = b.BackupRotationalInterstitialAdsCount;
        int& C = BackupRotationalInterstitialAdsCountInGame;
        if (RequestInterstitialIndex == B && C < B)
            RequestInterstitialIndex = 0;
        else if (C == B)
            RequestInterstitialIndex = B;
        C = (C == n) ? 1 : C + 1;
    }
    if (RequestInterstitialIndex >= n) RequestInterstitialIndex = 0;
    RotationInterstitialAdsPreference = RequestInterstitialIndex;
    RequestInterstitial(RequestInterstitialIndex);
}

void PluginManager::ShowInterstialAd() {
    if (!isInternetAvailable || !GameDataAccess::HandlerExists()) return;
    auto* admob = AdNetworkHandler::Current();
    if (LoadedAd == ADS::ADMOB && admob && admob->IsInterstitialReady()) admob->ShowInterstialAd();
    if (LoadedAd != ADS::LOADING) LoadedAd = ADS::NONE;
}

void PluginManager::ShowLevelCompletedInterstitialAd() {
    StartCoroutine(LevelCompletedRoutine());
    SetReachedPage(Page::LC_page);
}

void PluginManager::ShowPauseToHomeInterstitalAd() {
    StartCoroutine(LevelCompletedRoutine());
    SetReachedPage(Page::Pause_To_Home);
}

void PluginManager::ShowLevelFailedInterstitialAd() {
    auto* data = ServerDataHandler::Instance.get();
    if (!data || !data->BaseData.isalterAds) {
        StartCoroutine(LevelFailedRoutine());
        SetReachedPage(Page::LF_page);
    } else if (LevelFailCount % 2 == 0) {
        StartCoroutine(LevelFailedRoutine());
        Debug::LogError("Level Failed Ad Called");
        SetReachedPage(Page::LF_page);
    }
    LevelFailCount += 1;
}

Routine PluginManager::LevelCompletedRoutine() {
    if (!isInternetAvailable) co_return;
    auto* data = ServerDataHandler::Instance.get();
    co_await Seconds(data ? data->BaseData.AdsDelay.LevelCompletedDelay : 0.0f);
    ShowInterstialAd();
}

Routine PluginManager::LevelFailedRoutine() {
    if (!isInternetAvailable) co_return;
    auto* data = ServerDataHandler::Instance.get();
    co_await Seconds(data ? data->BaseData.AdsDelay.LevelFailedDelay : 0.0f);
    ShowInterstialAd();
}

// ---- Rewarded videos ------------------------------------------------------------------------------

void PluginManager::RequestRewardedVideoAd() {
    auto* data = ServerDataHandler::Instance.get();
    if (!data) return;
    const BaseData& b = data->BaseData;
    if (b.RewardedAdsShowingType == ADSHOWINGTYPE::NORMAL) {
        RequestRewardedVideoAd(0);
        return;
    }
    RotationRewardedAdsPreference += 1;
    if (b.RewardedAdsShowingType == ADSHOWINGTYPE::BACKUP_ROTATIONAL) {
        BackupRotationalRewardedAdsCountInGame = 1;
        if (RotationRewardedAdsPreference >= b.BackupRotationalRewardedAdsCount)
            RotationRewardedAdsPreference = 0;
    }
    if (RotationRewardedAdsPreference >= static_cast<int>(b.RewardVideoAds.size()))
        RotationRewardedAdsPreference = 0;
    RequestRewardedVideoAd(RotationRewardedAdsPreference);
}

void PluginManager::RequestRewardedVideoAd(int index) {
    if (!isInternetAvailable) return;
    if (LoadedRewardedAd != ADS::NONE && LoadedRewardedAd != ADS::NEWREQUEST) return;
    auto* data = ServerDataHandler::Instance.get();
    if (!data) return;
    LoadedRewardedAd = ADS::LOADING;
    const auto& list = data->BaseData.RewardVideoAds;
    if (index >= 0 && index < static_cast<int>(list.size())) {
        RewardedVideoAdIndex = index;
        if (list[index] == ADS::ADMOB)
            if (auto* admob = AdNetworkHandler::Current()) admob->RequestRewardedVideo();
    } else {
        LoadedRewardedAd = ADS::NONE;
    }
}

void PluginManager::AdvanceRewardedRotation() {
    auto* data = ServerDataHandler::Instance.get();
    if (!data) return;
    const BaseData& b = data->BaseData;
    LoadedRewardedAd = ADS::NEWREQUEST;
    RewardedVideoAdIndex += 1;
    const int n = static_cast<int>(b.RewardVideoAds.size());
    if (b.RewardedAdsShowingType == ADSHOWINGTYPE::BACKUP_ROTATIONAL) {
        const int B = b.BackupRotationalRewardedAdsCount;
        int& C = BackupRotationalRewardedAdsCountInGame;
        if (RewardedVideoAdIndex == B && C < B)
            RewardedVideoAdIndex = 0;
        else if (C == B)
            RewardedVideoAdIndex = B;
        C = (C == n) ? 1 : C + 1;
    }
    if (RewardedVideoAdIndex >= n) RewardedVideoAdIndex = 0;
    RotationRewardedAdsPreference = RewardedVideoAdIndex;
    RequestRewardedVideoAd(RewardedVideoAdIndex);
}

void PluginManager::ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback) {
    RewardSuccessEvent = std::move(SuccessCallback);
    ShowRewardedVideoAd();
}

void PluginManager::ShowRewardedVideoAd() {
    if (!isInternetAvailable) {
        ShowToast("Network Not Available");
        return;
    }
    if (LoadedRewardedAd == ADS::NONE || LoadedRewardedAd == ADS::LOADING ||
        LoadedRewardedAd == ADS::NEWREQUEST) {
        BridgeHooks::Current().OnNoRewardedVideoAdsFound();
        return;
    }
    auto* data = ServerDataHandler::Instance.get();
    if (!data) return;
    const auto& list = data->BaseData.RewardVideoAds;
    if (RewardedVideoAdIndex < 0 || RewardedVideoAdIndex >= static_cast<int>(list.size())) return;
    if (list[RewardedVideoAdIndex] == ADS::ADMOB)
        if (auto* admob = AdNetworkHandler::Current()) admob->ShowRewardedVideo();
    if (LoadedRewardedAd != ADS::LOADING) LoadedRewardedAd = ADS::NONE;
}

void PluginManager::OnRewardedVideoFinished() {
    if (RewardSuccessEvent) {
        auto cb = std::move(RewardSuccessEvent);
        RewardSuccessEvent = nullptr;
        cb(true);
    }
    // Run now rather than through the main-thread queue: the queue stands still at time scale 0, and
    // this hook is what lifts a pause after the reward.
    BridgeHooks::Current().MainThreadOnRewardedFinished();
}

void PluginManager::OnRewardVideoMiddleClosed() {
    BridgeHooks::Current().OnRewardVideoMiddleClosed();
    if (RewardSuccessEvent) {
        auto cb = std::move(RewardSuccessEvent);
        RewardSuccessEvent = nullptr;
        cb(false);
    }
}

void PluginManager::CreateDefaultServerJSON() {
    qv::CommonData common;
    const std::vector<std::string> games = {"com.vorlint.racer", "com.vorlint.trolleydash",
                                            "com.vorlint.sofaflip"};
    common.MenuAd.excludeMenuAds = games;
    common.MenuAd.VorlintAd.Landscape_Link = "http://127.0.0.1:8642/files/menuad/vorlint_menu_ad.jpg";
    common.MenuAd.VorlintAd.Portrait_Link = common.MenuAd.VorlintAd.Landscape_Link;
    common.MenuAd.VorlintAd.PackageName = games[0];
    common.ExitPage.Landscape_Link = "http://127.0.0.1:8642/files/exit/exit_landscape.html";
    common.ExitPage.Portrait_Link = common.ExitPage.Landscape_Link;
    common.MoreGames = games[1];
    common.MiniMoreGames.isEnabled = false;
    common.MiniMoreGames.folderLocation = "http://127.0.0.1:8642/files/minigames/";
    common.MiniMoreGames.miniGamesPkg = games;
    common.MiniMoreGames.version = 0;

    qv::BaseData base;
    base.InterstitialAdsShowingType = ADSHOWINGTYPE::ROTATIONAL;
    base.RewardedAdsShowingType = ADSHOWINGTYPE::ROTATIONAL;
    base.MenuAds = {ADS::ADMOB, ADS::VORLINT};
    base.VideoAds = base.RewardVideoAds = base.InterstitialAds = {ADS::VUNGLE, ADS::UNITY, ADS::ADMOB};
    base.Promo = {true, 100, "QRV7X2KD"};
    base.RatePopUp.isEnabled = false;
    base.RatePopUp.levelNumbers = {3, 7, 10};
    base.RatePopUp.Coins = 100;
    base.RatePopUp.isNotNowButton = false;
    base.RatePopUp.message = "Loved the stunts? Try Bathtub Racer next!&#10;  Please Rate us!";
    base.SharePopUp.levelNumbers = {5, 8, 9};
    base.SharePopUp.Coins = 100;
    base.SharePopUp.message = "Race a sofa down the stairs in Sofa Flip!&#10;  Please Share!";
    base.AdsDelay = {30, 1, 1};
    base.Share.FacebookShare = "http://127.0.0.1:8642/files/share/quorvanta.txt";
    base.Share.WhatsAppShare = base.Share.FacebookShare;
    base.Share.TwitterShare = base.Share.FacebookShare;
    base.isalterAds = false;
    base.exitPageAdType = 0;

    nlohmann::json c = common, b = base;
    Debug::Log(c.dump());
    Debug::Log(b.dump());
}

void PluginManager::VideoWatchedSuccessfully(bool isRewarded) {
    if (RewardSuccessEvent) {
        auto cb = std::move(RewardSuccessEvent);
        RewardSuccessEvent = nullptr;
        cb(isRewarded);
    }
}

void PluginManager::OnNoAdsFound() {
    DismissLoading();
}

// ---- Banners --------------------------------------------------------------------------------------

void PluginManager::ShowBanner(BannerType bannerType, ads::AdPosition adPosition) {
    if (auto* admob = AdNetworkHandler::Current()) admob->ShowBanner(bannerType, adPosition);
}

void PluginManager::HideBanner(BannerType bannerType) {
    if (auto* admob = AdNetworkHandler::Current()) admob->HideBanner(bannerType);
}

}  // namespace qv
