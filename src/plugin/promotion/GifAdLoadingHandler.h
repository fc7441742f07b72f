#pragma once
// Keeps the video house ad fresh in the persistent data folder ("/vorlint_gif_ad.mp4"): fetched again each
// calendar day or at once when the promoted package changes.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace qv {

class HttpRequest;

class GifAdLoadingHandler : public Component {
public:
    static inline Ref<GifAdLoadingHandler> Instance;

    // The video step has finished (a fresh file, a new one, or none fetched for want of network).
    bool isDownloaded = false;
    // The video step has ended, whatever its outcome (the start-up waits for this).
    bool gifStepEnded = false;

    void Awake() override;
    void OnDestroy() override;

    // The freshness check and, when needed, the download.
    Routine DownloadGifAd();
    // The video step is done: boxes activated from now on play the file.
    void OnGifAdLoaded();

private:
    void DownLoadAd();
    void OnAdDownLoadCompleted(bool ok, const std::string& error);

    std::shared_ptr<HttpRequest> request_;
};

}  // namespace qv
