/*
 * Runs a two-download chain for one promoted game: the slider picture first, then, if it decodes,
 * the icon. Both completion handlers pass through MainThread::Call before they touch the task or
 * the shared sweep. Each path that stops the chain ends in End, which gives back the task's place
 * in the sweep's pending number. When as many icons have passed as there are configured packages,
 * the package list and its version go into the saved game data.
 */
#include "plugin/promotion/DownloadMiniGamesTask.h"

#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "plugin/core/GameDataHandler.h"
#include "plugin/core/MainThread.h"
#include "plugin/core/ServerDataHandler.h"
#include "plugin/promotion/HouseAdFiles.h"

namespace qv {
namespace {
bool Reachable() {
    return Reachability::Current() != NetworkReachability::NotReachable;
}
}  // namespace

DownloadMiniGamesTask::DownloadMiniGamesTask(std::string link_, std::string icon_, std::string pkg_,
                                             int fileIndex_, std::shared_ptr<MiniGamesSweep> sweep)
    : link(std::move(link_)),
      icon(std::move(icon_)),
      pkg(std::move(pkg_)),
      fileIndex(fileIndex_),
      sweep_(std::move(sweep)) {}

// Begin is kept out of the constructor because it calls shared_from_this, which throws
// std::bad_weak_ptr until a shared_ptr owns the object. A task must therefore be made here and not
// on the stack.
std::shared_ptr<DownloadMiniGamesTask> DownloadMiniGamesTask::Create(std::string link, std::string icon,
                                                                     std::string pkg, int fileIndex,
                                                                     std::shared_ptr<MiniGamesSweep> sweep) {
    auto task = std::make_shared<DownloadMiniGamesTask>(std::move(link), std::move(icon), std::move(pkg),
                                                        fileIndex, std::move(sweep));
    task->Begin();
    return task;
}

void DownloadMiniGamesTask::Begin() {
    // Counted before the reachability test so that End always has an increment to undo. Offline,
    // each task moves pending from 0 to 1 and back to 0; the sweep's listed flag keeps that
    // passing 0 from reading as finished.
    if (sweep_) ++sweep_->pending;
    if (!Reachable()) {
        End();
        return;
    }
    // The address is used as configured: an "https" address stays https.
    auto self = shared_from_this();
    request_ = HttpClient::Default().Download(
        link, HouseAdFiles::SliderPicture(fileIndex), [self](bool ok, const std::string&) {
            MainThread::Call([self, ok] { self->OnMiniAdDownLoadCompleted(ok); });
        });
}

// The icon is requested only after the picture has been fetched and decoded, so a game whose
// picture fails never adds to the sweep's count.
void DownloadMiniGamesTask::OnMiniAdDownLoadCompleted(bool ok) {
    request_.reset();
    const std::string picture = HouseAdFiles::SliderPicture(fileIndex);
    if (ok && !HouseAdFiles::IsPicture(picture)) {
        // A complete answer that is not a picture (an error page served with 200, say) counts as absent.
        HouseAdFiles::Remove(picture);
        ok = false;
    }
    // Reachability is tested again because the network may have gone while the picture was
    // loading.
    if (!ok || !Reachable()) {
        End();
        return;
    }
    // The callback holds a shared pointer, which keeps the task alive until the icon handler has
    // run.
    auto self = shared_from_this();
    request_ = HttpClient::Default().Download(
        icon, HouseAdFiles::SliderIcon(fileIndex), [self](bool ok, const std::string&) {
            MainThread::Call([self, ok] { self->OnMiniAdIconDownLoadCompleted(ok); });
        });
}

void DownloadMiniGamesTask::OnMiniAdIconDownLoadCompleted(bool ok) {
    request_.reset();
    const std::string iconFile = HouseAdFiles::SliderIcon(fileIndex);
    if (ok && !HouseAdFiles::IsPicture(iconFile)) {
        HouseAdFiles::Remove(iconFile);
        ok = false;
    }
    if (ok && sweep_) {
        ++sweep_->count;
        auto* data = ServerDataHandler::Instance.get();
        auto* handler = GameDataHandler::Instance.get();
        // With 4 configured packages, the first three icons change nothing but the count and the
        // fourth writes the record. If one game fails, the count stops at 3, the saved version
        // stays old, and a later version check still sees a difference.
        if (data && !sweep_->recorded &&
            sweep_->count == static_cast<int>(data->CommonData.MiniMoreGames.miniGamesPkg.size())) {
            sweep_->recorded = true;
            if (handler && handler->GameData) {
                handler->GameData->miniMoregames = data->CommonData.MiniMoreGames.miniGamesPkg;
                handler->GameData->miniMoregamesVersion = data->CommonData.MiniMoreGames.version;
                // Written at once: the record is reloaded from disk on the way into the game (the menu
                // ad's close and fall-through do so), which would drop a set kept only in memory.
                handler->SetLocalData(GameDataHandler::LocalGameDataPath(), *handler->GameData);
            }
        }
    }
    End();
}

void DownloadMiniGamesTask::End() {
    // A second call does nothing, so one task can lower pending by no more than one.
    if (ended_) return;
    ended_ = true;
    if (sweep_) --sweep_->pending;
}

}  // namespace qv
