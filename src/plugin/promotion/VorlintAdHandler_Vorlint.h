#pragma once
// Keeps the house-ad files fresh in the persistent data folder: the menu picture (once a day, or at once
// when the promoted package changes) and the more-games slider's pictures and icons (when the configured
// set's version differs from the saved one). The screens only read the files.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "plugin/promotion/DownloadMiniGamesTask.h"

namespace qv {

class HttpRequest;

class VorlintAdHandler_Vorlint : public Component {
public:
    static inline Ref<VorlintAdHandler_Vorlint> Instance;

    // The menu-picture step has finished with a picture on disk that is fresh, or with none fetched for
    // want of network; a failed fetch leaves it false.
    bool isIntialized = false;
    // The menu-picture step has ended, whatever its outcome (the start-up waits for this).
    bool menuStepEnded = false;

    void Awake() override;
    void OnDestroy() override;

    // The freshness check and, when needed, the fetch; tells the plug-in manager when it has a picture.
    Routine Initialize();
    // Fetches the picture and icon of every configured promoted game.
    Routine DownloadMiniMoreGames();
    // The sweep started last (none before the first).
    const std::shared_ptr<MiniGamesSweep>& currentSweep() const { return sweep_; }
    bool isSweepRunning() const { return sweep_ && !sweep_->finished(); }

private:
    Routine DownloadNewImage(std::string link, std::string icon, std::string pkg, int fileIndex);
    void DownLoadAd();
    void OnAdDownLoadCompleted(bool ok, const std::string& error);
    void MenuPictureReady();

    std::shared_ptr<MiniGamesSweep> sweep_;
    std::shared_ptr<HttpRequest> request_;
};

}  // namespace qv
