#pragma once
// The desktop build's ad network. It serves the ad objects of this folder the way the real network
// serves its SDK: loads take time and fill, do not fill or fail as configured; every event is raised
// on the network's own thread; a shown full-screen ad stays on screen until the player closes it, and
// a rewarded video grants its reward only after its countdown has run out. The overlay presenter draws
// what is on screen and reports the player's close; tests may do the same through this interface.
//
// The clock that dates loaded ads (app-open ads expire after four hours) is injectable.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/ads/AdTypes.h"

namespace qv::ads {

enum class AdFill { Fill, NoFill, Fail };

// How the network answers a load.
struct AdBehaviour {
    AdFill fill = AdFill::Fill;
    double latencySeconds = 0.5;  // real time from the load call to the answer
};

class DesktopAdNetwork {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static DesktopAdNetwork& Instance();
    ~DesktopAdNetwork();

    // Behaviour of a format, or of one ad unit (which wins over its format).
    void SetBehaviour(AdFormat format, AdBehaviour behaviour);
    void SetBehaviour(const std::string& adUnitId, AdBehaviour behaviour);
    void ClearUnitBehaviours();
    AdBehaviour BehaviourFor(AdFormat format, const std::string& adUnitId) const;
    // Reads "MobileAds.<format>.fill" ("fill", "nofill", "fail") and "MobileAds.<format>.latency" for the
    // formats "interstitial", "rewarded", "banner", "appopen", and "MobileAds.rewardSeconds".
    void LoadSettings();

    // Seconds a rewarded video must be watched before the reward is granted.
    void SetRewardSeconds(double seconds);
    double rewardSeconds() const;

    void SetClock(Clock clock);  // an empty clock returns to the system clock
    std::chrono::system_clock::time_point UtcNow() const;

    // Runs `task` on the network thread after `delaySeconds` of real time.
    void Post(double delaySeconds, std::function<void()> task);
    // Blocks until no task is queued or running, or the timeout passes; true when idle.
    bool WaitIdle(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

    // Counters for tests and the automation driver.
    int loadCount(AdFormat format) const;
    int bannerViewsCreated() const;

    // The full-screen ad on screen, if any.
    struct FullScreenView {
        AdFormat format = AdFormat::Interstitial;
        std::string adUnitId;
        std::string creative;        // asset name of the picture, e.g. "ads/interstitial.png"
        double rewardRemaining = 0;  // rewarded: seconds left before the reward
        bool rewardEarned = false;
    };
    std::optional<FullScreenView> CurrentFullScreen() const;
    // The player's close button. The close event follows on the network thread.
    void PressClose();
    // Advances the on-screen countdown by real seconds (the presenter calls it every frame).
    void AdvanceTime(double seconds);

    struct BannerInfo {
        int id = 0;
        std::string adUnitId;
        AdSize size;
        AdPosition position = AdPosition::Bottom;
        bool loaded = false;
        bool visible = false;
        std::string creative;
    };
    std::vector<BannerInfo> Banners() const;

    // Returns the network to its defaults (behaviours, clock, counters) and takes down what is shown.
    void ResetForTests();

    // Used by the ad objects.
    struct Presentation {
        AdFormat format;
        std::string adUnitId;
        std::string creative;
        std::function<void()> onOpened;  // on the network thread
        std::function<void()> onReward;  // rewarded only
        std::function<void()> onClosed;
    };
    // False when another full-screen ad is already on screen.
    bool Present(Presentation p);
    void CountLoad(AdFormat format);
    int AddBanner(const std::string& adUnitId, AdSize size, AdPosition position);
    void UpdateBanner(int id, std::optional<bool> loaded, std::optional<bool> visible);
    void RemoveBanner(int id);

private:
    DesktopAdNetwork();
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    struct Task {
        std::chrono::steady_clock::time_point due;
        long long seq;
        std::function<void()> fn;
    };
    std::vector<Task> tasks_;
    long long seq_ = 0;
    int running_ = 0;
    bool stop_ = false;
    std::thread thread_;

    std::map<AdFormat, AdBehaviour> formatBehaviour_;
    std::map<std::string, AdBehaviour> unitBehaviour_;
    double rewardSeconds_ = 5.0;
    Clock clock_;
    std::map<AdFormat, int> loads_;
    int bannersCreated_ = 0;
    int nextBannerId_ = 0;
    std::vector<BannerInfo> banners_;

    struct Shown {
        Presentation p;
        double rewardRemaining = 0;
        bool rewardEarned = false;
        bool closing = false;
    };
    std::optional<Shown> shown_;
};

}  // namespace qv::ads
