#pragma once
// Fetches one promoted game's slider picture and then its icon into "/AD" + fileIndex + ".jpg" and
// "/AD" + fileIndex + "_I.png". Kept alive only by its pending downloads. The tasks of one sweep share
// that sweep's count of icons fetched, so a failed earlier sweep never adds to a later one.
#include <memory>
#include <string>
#include <vector>

namespace qv {

class HttpRequest;

// One pass over the configured games.
struct MiniGamesSweep {
    int count = 0;    // icons fetched successfully in this sweep
    int pending = 0;  // tasks whose chain has not ended yet
    bool started = false;
    bool listed = false;  // every task of the sweep has been created
    bool recorded = false;
    bool finished() const { return listed && pending == 0; }
};

class DownloadMiniGamesTask : public std::enable_shared_from_this<DownloadMiniGamesTask> {
public:
    std::string link;
    std::string icon;
    std::string pkg;
    int fileIndex = 0;

    // Stores the values and starts the picture fetch at once (nothing without network reachability).
    static std::shared_ptr<DownloadMiniGamesTask> Create(std::string link, std::string icon, std::string pkg,
                                                         int fileIndex,
                                                         std::shared_ptr<MiniGamesSweep> sweep);

    DownloadMiniGamesTask(std::string link, std::string icon, std::string pkg, int fileIndex,
                          std::shared_ptr<MiniGamesSweep> sweep);

private:
    void Begin();
    void OnMiniAdDownLoadCompleted(bool ok);
    void OnMiniAdIconDownLoadCompleted(bool ok);
    void End();

    std::shared_ptr<MiniGamesSweep> sweep_;
    std::shared_ptr<HttpRequest> request_;
    bool ended_ = false;
};

}  // namespace qv
