/*
 * Fetches the house-ad pictures and records what was fetched and when. Initialize compares the
 * stored package and date with the current ones: a fresh picture goes straight to
 * MenuPictureReady, a stale one through DownLoadAd and OnAdDownLoadCompleted, which checks the
 * file before recording it. DownloadMiniMoreGames works apart from this, walking the configured
 * games and creating one download task for each. Its tasks share a sweep object, and sweep_ names
 * the latest one so that an older walk can tell it has been replaced.
 */
#include "plugin/promotion/VorlintAdHandler_Vorlint.h"

#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/storage/PlayerPrefs.h"
#include "plugin/core/GameConstants_Vorlint.h"
#include "plugin/core/MainThread.h"
#include "plugin/core/PluginManager.h"
#include "plugin/core/ServerDataHandler.h"
#include "plugin/promotion/HouseAdDate.h"
#include "plugin/promotion/HouseAdFiles.h"

namespace qv {
namespace {
bool Reachable() {
    return Reachability::Current() != NetworkReachability::NotReachable;
}
bool IsPortrait() {
    auto* pm = PluginManager::Instance.get();
    return pm && pm->isPotraitGame;
}
std::string MenuPackage() {
    auto* data = ServerDataHandler::Instance.get();
    return data ? data->CommonData.MenuAd.VorlintAd.PackageName : std::string();
}
}  // namespace

void VorlintAdHandler_Vorlint::Awake() {
    Instance = this;
}

void VorlintAdHandler_Vorlint::OnDestroy() {
    if (Instance == this) Instance.reset();
}

Routine VorlintAdHandler_Vorlint::Initialize() {
    menuStepEnded = false;
    const std::string& prevKey = GameConstants_Vorlint::PreviousAdPkg;
    const std::string& dateKey = GameConstants_Vorlint::MENUAD_DOWNLOADED;
    bool fetch = false;
    // A fetch is due when no package is recorded, when it differs from the configured one, or when
    // no date is stored. Only past these checks does the age of the picture count.
    if (!PlayerPrefs::HasKey(prevKey) || PlayerPrefs::GetString(prevKey) != MenuPackage() ||
        !PlayerPrefs::HasKey(dateKey)) {
        fetch = true;
    } else if (auto date =
                   HouseAdDate::ParseStored(PlayerPrefs::GetString(dateKey, HouseAdDate::TodayText()))) {
        // A date in the future (the clock was turned back) counts as fresh.
        if (HouseAdDate::DaysBefore(HouseAdDate::Today(), *date) >= 1.0) {
            fetch = true;
        } else {
            MenuPictureReady();
        }
    } else {
        Debug::LogWarning("House ad: the stored download date is not readable");
        // Nothing is fetched or announced here, but the step must still end or the start-up would
        // go on waiting.
        menuStepEnded = true;
    }
    if (fetch) DownLoadAd();
    co_await NextFrame();
}

void VorlintAdHandler_Vorlint::DownLoadAd() {
    if (!Reachable()) {
        // Without network the step ends as ready, with whatever picture an earlier run left on
        // disk.
        MenuPictureReady();
        return;
    }
    std::string link;
    if (auto* data = ServerDataHandler::Instance.get())
        link = IsPortrait() ? data->CommonData.MenuAd.VorlintAd.Portrait_Link
                            : data->CommonData.MenuAd.VorlintAd.Landscape_Link;
    // The address is used as configured: an "https" address stays https.
    auto life = lifeToken();
    // The answer may arrive after this component is gone. The life token is therefore tested
    // inside the main-thread call, just before the member is used, and not when the answer is
    // queued.
    request_ = HttpClient::Default().Download(link, HouseAdFiles::MenuPicture(),
                                              [life, this](bool ok, const std::string& error) {
                                                  MainThread::Call([life, this, ok, error] {
                                                      if (life->alive) OnAdDownLoadCompleted(ok, error);
                                                  });
                                              });
}

void VorlintAdHandler_Vorlint::OnAdDownLoadCompleted(bool ok, const std::string& error) {
    request_.reset();
    // Set ahead of the checks so that both failure exits below also end the step.
    menuStepEnded = true;
    if (!ok) {
        Debug::LogWarning("House ad: menu picture not fetched: " + error);
        return;
    }
    if (!HouseAdFiles::IsPicture(HouseAdFiles::MenuPicture())) {
        Debug::LogWarning("House ad: the menu picture served is not a picture");
        // The screens read this file directly, so content that is not a picture must not stay
        // there.
        HouseAdFiles::Remove(HouseAdFiles::MenuPicture());
        return;
    }
    // Date and package are written only once the file has passed the check; a failed fetch leaves
    // the old record, and the next Initialize judges by that.
    PlayerPrefs::SetString(GameConstants_Vorlint::MENUAD_DOWNLOADED, HouseAdDate::TodayText());
    PlayerPrefs::SetString(GameConstants_Vorlint::PreviousAdPkg, MenuPackage());
    MenuPictureReady();
}

void VorlintAdHandler_Vorlint::MenuPictureReady() {
    isIntialized = true;
    menuStepEnded = true;
    if (auto* pm = PluginManager::Instance.get()) pm->OnVorlintAdLoaded();
}

Routine VorlintAdHandler_Vorlint::DownloadMiniMoreGames() {
    // Storing a new sweep in sweep_ is what stops an older walk: after its next wait it finds a
    // different pointer there and leaves.
    auto sweep = std::make_shared<MiniGamesSweep>();
    sweep->started = true;
    sweep_ = sweep;
    for (size_t i = 0;; ++i) {
        // Looked up again on each pass, because the server data may change or disappear during the
        // awaited frame.
        auto* data = ServerDataHandler::Instance.get();
        if (!data) break;
        const MiniMoreGames& games = data->CommonData.MiniMoreGames;
        if (i >= games.miniGamesPkg.size()) break;
        const std::string pkg = games.miniGamesPkg[i];
        // For "com.studio.puzzle" the stem is "puzzle", giving "puzzle.jpg" in portrait,
        // "puzzle_L.jpg" in landscape and "puzzle_I.png" as icon. A name without a dot is used
        // whole. The folder is joined with no separator, so it must bring its own.
        const size_t dot = pkg.rfind('.');
        const std::string stem = dot == std::string::npos ? pkg : pkg.substr(dot + 1);
        const std::string picture = games.folderLocation + stem + (IsPortrait() ? ".jpg" : "_L.jpg");
        const std::string icon = games.folderLocation + stem + "_I.png";
        co_await DownloadNewImage(picture, icon, pkg, static_cast<int>(i));
        // The next game must belong to the same sweep: a newer sweep replaces this one.
        if (sweep_ != sweep) co_return;
    }
    // Reached when the list is exhausted or the server data is gone; a replaced sweep returns
    // earlier and stays unlisted.
    sweep->listed = true;
}

Routine VorlintAdHandler_Vorlint::DownloadNewImage(std::string link, std::string icon, std::string pkg,
                                                   int fileIndex) {
    DownloadMiniGamesTask::Create(std::move(link), std::move(icon), std::move(pkg), fileIndex, sweep_);
    co_await NextFrame();
}

}  // namespace qv
