/*
 * Carries the game from launch to its next scene. Begin checks the connection, OnConnectivity
 * stores the answer and either starts the configuration load or skips it, and both ways meet in
 * OnServerDataLoaded, which leads to the version check and then the scene change. The steps call
 * each other through the PluginManager's methods and share its fields, above all
 * isInternetAvailable, which has to be set before the later steps read it. FetchServerTime stands
 * apart from this chain and fills only currentDateTime.
 */
#include "plugin/core/StartupSequence.h"

#include <cctype>
#include <charconv>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "plugin/core/BaseData.h"
#include "plugin/core/CommonData.h"
#include "plugin/core/GameConstants_Vorlint.h"
#include "plugin/core/GameDataAccess.h"
#include "plugin/core/InternetHandler.h"
#include "plugin/core/NativeBridge.h"
#include "plugin/core/PluginManager.h"
#include "plugin/core/ServerDataHandler.h"

namespace qv {

void StartupSequence::Begin(PluginManager& pm) {
    // The check can answer after the manager is gone. The token is captured by value and tested
    // before pm, a plain reference, is used.
    auto onChecked = [life = pm.lifeToken(), &pm](bool isConnected) {
        if (life->alive) OnConnectivity(pm, isConnected);
    };
    // Without an InternetHandler the game counts as offline, so the sequence still runs to its
    // end.
    if (auto* internet = InternetHandler::Instance.get())
        pm.StartCoroutine(internet->CheckInternetConnection(onChecked));
    else
        onChecked(false);
}

void StartupSequence::OnConnectivity(PluginManager& pm, bool isConnected) {
    // Stored before anything else starts, because LoadServerData, FetchServerTime and CheckVersion
    // read it to choose between network and local data.
    pm.isInternetAvailable = isConnected;
    pm.StartCoroutine(pm.HitServer());
    GameDataAccess::NoInternetLoadGameData();
    if (isConnected)
        pm.RequestingServerData();
    else
        pm.OnServerDataLoaded();
}

void StartupSequence::RequestServerData(PluginManager& pm) {
    if (auto* data = ServerDataHandler::Instance.get())
        pm.StartCoroutine(data->LoadServerData());
    else
        pm.OnServerDataLoaded();  // without the loader the scene editor's configuration stays
}

void StartupSequence::OnServerDataLoaded(PluginManager& pm) {
    // Read here rather than earlier because a finished load may have replaced AdsDelay along with
    // the rest of BaseData.
    if (auto* data = ServerDataHandler::Instance.get()) pm.lastShown = data->BaseData.AdsDelay.AdToAdDelay;
    pm.CheckGameUpdatedVersion();
}

void StartupSequence::CheckVersion(PluginManager& pm) {
    auto* data = ServerDataHandler::Instance.get();
    if (pm.isInternetAvailable && data) {
        // With no bridge there is no way to show the dialog, so an outdated game goes on to the
        // next scene.
        if (auto* bridge = NativeBridge::Instance()) {
            const std::string& storeVersion = data->BaseData.version.armv7;
            // A document that names no store version says nothing about being out of date.
            if (!storeVersion.empty() && storeVersion != Application::version) {
                bridge->ShowAlertDialog("Please Update The Game To Latest Version", "Update", "Cancel",
                                        NativeDialogType::UPDATEPOPUP);
                // Start-up pauses here with the dialog open; this path does not load the next
                // scene.
                return;
            }
        }
    }
    pm.LoadNextScene();
}

void StartupSequence::LoadNextScene(PluginManager& pm) {
    // Asks for the present state of the network instead of using isInternetAvailable, which dates
    // from the check in Begin and may be out of date by now.
    if (Reachability::Current() != NetworkReachability::NotReachable) pm.OnDataLoaded();
    // A scene name missing from the build is logged and the current scene stays; OnDataLoaded may
    // already have run by then.
    if (!SceneManager::FindDefinition(pm.NextScene)) {
        Debug::LogError("PluginManager: the next scene \"" + pm.NextScene + "\" is not in the build");
        return;
    }
    SceneManager::LoadScene(pm.NextScene);
}

Routine StartupSequence::FetchServerTime(PluginManager& pm) {
    if (!pm.isInternetAvailable) {
        pm.currentDateTime = DateTimes::Now();
        co_return;
    }
    std::shared_ptr<HttpRequest> request = HttpClient::Default().Get(GameConstants_Vorlint::DATE_TIME_URL());
    co_await request;
    // A failed request and an unreadable answer both end with the device's time, so
    // currentDateTime is set on every way to the end of this routine.
    if (!request->isSuccess()) {
        pm.currentDateTime = DateTimes::Now();
        co_return;
    }
    if (auto parsed = ParseServerTime(request->text())) {
        pm.currentDateTime = *parsed;
    } else {
        Debug::LogWarning("Server time not understood; using the device's time");
        pm.currentDateTime = DateTimes::Now();
    }
}

namespace {
// Gives one part more than there are separators and keeps empty ones: "5--7" split at '-' yields
// "5", "" and "7", and an empty text yields one empty part. The parts are views into s, so its
// text must outlive them.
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
    // from_chars does not accept a leading plus sign, so it is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up: " 07 " gives 7, but "12x" stops before the x and is refused,
    // as are an empty text and a number too large for int.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}
}  // namespace

// Example: "7-3-2021#18:05:09" splits at '#' into two halves, then into 7, 3, 2021 and 18, 5, 9,
// and FromParts receives them year first as 2021, 3, 7, 18, 5, 9. A missing or extra part, or one
// that is not a number, gives nothing. Ranges are not tested here, so a month of 13 is passed on
// to FromParts.
std::optional<DateTime> StartupSequence::ParseServerTime(const std::string& text) {
    auto halves = Split(text, '#');
    if (halves.size() != 2) return std::nullopt;
    auto date = Split(halves[0], '-');
    auto time = Split(halves[1], ':');
    if (date.size() != 3 || time.size() != 3) return std::nullopt;
    auto d = ParseInt(date[0]), mo = ParseInt(date[1]), y = ParseInt(date[2]);
    auto h = ParseInt(time[0]), mi = ParseInt(time[1]), s = ParseInt(time[2]);
    if (!d || !mo || !y || !h || !mi || !s) return std::nullopt;
    return DateTimes::FromParts(*y, *mo, *d, *h, *mi, *s);
}

std::string StartupSequence::SampleCommonDocument() {
    qv::CommonData common;
    const std::vector<std::string> games = {"com.vorlint.racer", "com.vorlint.trolleydash",
                                            "com.vorlint.sofaflip"};
    // The same list serves as menu-ad exclusions and as mini-game packages, and two of its entries
    // are reused below as single package names.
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
    nlohmann::json c = common;
    return c.dump();
}

std::string StartupSequence::SampleBaseDocument() {
    qv::BaseData base;
    // These values show the form of the document. When such a document goes through
    // LoadServerData, ApplyFixedAdPolicy overwrites both showing types and the interstitial and
    // rewarded lists.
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
    // The conversion goes through the record's own JSON mapping, so the sample's keys follow the
    // record; dump without arguments writes it all on one line.
    nlohmann::json b = base;
    return b.dump();
}

}  // namespace qv
