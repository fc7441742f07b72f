/*
 * Decides from two stored preferences, the last fetched package and the day of the fetch, whether
 * the video must be downloaded again. DownloadGifAd either starts DownLoadAd or goes straight to
 * OnGifAdLoaded. Two flags report the result: gifStepEnded releases whoever waits, while
 * isDownloaded lets the video boxes start. The preferences are written only after the new file has
 * passed IsVideo, so a failed fetch is tried again at the next check.
 */
#include "plugin/promotion/GifAdLoadingHandler.h"

#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/storage/PlayerPrefs.h"
#include "plugin/core/GameConstants_Vorlint.h"
#include "plugin/core/MainThread.h"
#include "plugin/core/ServerDataHandler.h"
#include "plugin/promotion/HouseAdDate.h"
#include "plugin/promotion/HouseAdFiles.h"

namespace qv {
namespace {
// Gives a default GifAd while there is no server data handler, so callers need no null check.
GifAd Configured() {
    auto* data = ServerDataHandler::Instance.get();
    return data ? data->CommonData.GifAd : GifAd{};
}
}  // namespace

void GifAdLoadingHandler::Awake() {
    Instance = this;
    isDownloaded = false;
}

void GifAdLoadingHandler::OnDestroy() {
    if (Instance == this) Instance.reset();
}

Routine GifAdLoadingHandler::DownloadGifAd() {
    // Cleared first, so that a repeated run is not taken as ended because of the previous one.
    gifStepEnded = false;
    const std::string& prevKey = GameConstants_Vorlint::PreviousGifAdPkg;
    const std::string& dateKey = GameConstants_Vorlint::GifAD_DOWNLOADED;
    if (!PlayerPrefs::HasKey(prevKey) || PlayerPrefs::GetString(prevKey) != Configured().gamePackage ||
        !PlayerPrefs::HasKey(dateKey)) {
        DownLoadAd();
    } else if (auto date =
                   HouseAdDate::ParseGeneral(PlayerPrefs::GetString(dateKey, HouseAdDate::TodayText()))) {
        // Both dates are midnights: stored 05/01/2024 and today 05/02/2024 give 1.0 and a new
        // fetch, while the same day gives 0.0 and keeps the file.
        if (HouseAdDate::DaysBefore(HouseAdDate::Today(), *date) >= 1.0)
            DownLoadAd();
        else
            OnGifAdLoaded();
    } else {
        Debug::LogWarning("Video ad: the stored download date is not readable");
        gifStepEnded = true;
    }
    co_await NextFrame();
}

void GifAdLoadingHandler::OnGifAdLoaded() {
    isDownloaded = true;
    gifStepEnded = true;
}

void GifAdLoadingHandler::DownLoadAd() {
    if (Reachability::Current() == NetworkReachability::NotReachable) {
        // Offline counts as done, so a video kept from an earlier day can still be played.
        OnGifAdLoaded();
        return;
    }
    auto life = lifeToken();
    request_ = HttpClient::Default().Download(Configured().gameGifLink, HouseAdFiles::Video(),
                                              [life, this](bool ok, const std::string& error) {
                                                  // The handler can be destroyed during the download,
                                                  // so the life token is tested inside the queued
                                                  // call, just before the member is used.
                                                  MainThread::Call([life, this, ok, error] {
                                                      if (life->alive) OnAdDownLoadCompleted(ok, error);
                                                  });
                                              });
}

void GifAdLoadingHandler::OnAdDownLoadCompleted(bool ok, const std::string& error) {
    request_.reset();
    // Set ahead of the checks so that the early returns below also release the waiting start-up.
    gifStepEnded = true;
    if (!ok) {
        Debug::LogWarning("Video ad: not fetched: " + error);
        return;
    }
    if (!HouseAdFiles::IsVideo(HouseAdFiles::Video())) {
        Debug::LogWarning("Video ad: the file served is not a video");
        HouseAdFiles::Remove(HouseAdFiles::Video());
        return;
    }
    PlayerPrefs::SetString(GameConstants_Vorlint::GifAD_DOWNLOADED, HouseAdDate::TodayText());
    PlayerPrefs::SetString(GameConstants_Vorlint::PreviousGifAdPkg, Configured().gamePackage);
    OnGifAdLoaded();
}

}  // namespace qv
