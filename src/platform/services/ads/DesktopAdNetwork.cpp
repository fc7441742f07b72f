/*
 * Simulates an ad server with one worker thread and a list of timed tasks. Ad objects ask for a
 * behaviour, post their answers with its latency, and hand over closures to present; the close and
 * countdown calls then post the matching closure back to the worker. One mutex guards the tasks,
 * settings, counters, banners and the single full-screen slot. It is not recursive, so ad
 * callbacks run and Post is called only after it is released.
 */
#include "platform/services/ads/DesktopAdNetwork.h"

#include <algorithm>

#include "platform/storage/Settings.h"

namespace qv::ads {
namespace {
const char* FormatKey(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::Banner:
            return "banner";
        case AdFormat::AppOpen:
            return "appopen";
    }
    return "interstitial";
}
std::string CreativeFor(AdFormat f, AdSize size = {}) {
    switch (f) {
        case AdFormat::Interstitial:
            return "ads/interstitial.png";
        case AdFormat::Rewarded:
            return "ads/rewarded.png";
        case AdFormat::AppOpen:
            return "ads/appopen.png";
        case AdFormat::Banner:
            // A full-width adaptive banner of 1280 gets height 90 (1280 / 7 = 182, capped), so it
            // takes the small picture.
            if (size.height >= 250) return "ads/banner_300x250.png";
            return "ads/banner_320x50.png";
    }
    return {};
}
}  // namespace

DesktopAdNetwork& DesktopAdNetwork::Instance() {
    static DesktopAdNetwork network;
    return network;
}

DesktopAdNetwork::DesktopAdNetwork() {
    // Started in the body, when all members exist, because Run uses them at once.
    thread_ = std::thread([this] { Run(); });
}

DesktopAdNetwork::~DesktopAdNetwork() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        // Queued tasks are dropped unrun; a task already running is finished before join returns.
        tasks_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void DesktopAdNetwork::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (tasks_.empty()) {
            // A finished task has lowered running_ by the time this is reached, so WaitIdle sees
            // both its conditions met.
            idle_.notify_all();
            wake_.wait(lock);
            continue;
        }
        // Earliest due time first, and for equal times the order of posting, which seq records.
        auto it = std::min_element(tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        if (it->due > std::chrono::steady_clock::now()) {
            // A copy: the list may grow (and move) while this thread waits.
            const auto due = it->due;
            // Post wakes this wait too, and the loop then picks again: a task due in 0.05 s
            // overtakes one due in 0.5 s.
            wake_.wait_until(lock, due);
            continue;
        }
        // Taken out of the list before unlocking, since a Post from another thread or from the
        // task may move the elements. running_ covers the gap in which the task has left the list
        // but is not done.
        auto fn = std::move(it->fn);
        tasks_.erase(it);
        ++running_;
        lock.unlock();
        fn();
        lock.lock();
        --running_;
    }
}

void DesktopAdNetwork::Post(double delaySeconds, std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        auto due = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(std::max(0.0, delaySeconds)));
        tasks_.push_back({due, ++seq_, std::move(task)});
    }
    wake_.notify_all();
}

bool DesktopAdNetwork::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // A task that calls this waits out the whole timeout, because running_ counts the task itself.
    return idle_.wait_for(lock, timeout, [this] { return tasks_.empty() && running_ == 0; });
}

void DesktopAdNetwork::SetBehaviour(AdFormat format, AdBehaviour behaviour) {
    std::lock_guard lock(mutex_);
    formatBehaviour_[format] = behaviour;
}

void DesktopAdNetwork::SetBehaviour(const std::string& adUnitId, AdBehaviour behaviour) {
    std::lock_guard lock(mutex_);
    unitBehaviour_[adUnitId] = behaviour;
}

void DesktopAdNetwork::ClearUnitBehaviours() {
    std::lock_guard lock(mutex_);
    unitBehaviour_.clear();
}

AdBehaviour DesktopAdNetwork::BehaviourFor(AdFormat format, const std::string& adUnitId) const {
    std::lock_guard lock(mutex_);
    if (auto it = unitBehaviour_.find(adUnitId); it != unitBehaviour_.end()) return it->second;
    if (auto it = formatBehaviour_.find(format); it != formatBehaviour_.end()) return it->second;
    return {};
}

void DesktopAdNetwork::LoadSettings() {
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner, AdFormat::AppOpen}) {
        std::string base = std::string("MobileAds.") + FormatKey(f);
        AdBehaviour b = BehaviourFor(f, "");
        // A missing fill key, or an unknown word, means fill; a missing latency keeps the current
        // one.
        std::string fill = Settings::GetString(base + ".fill", "fill");
        b.fill = fill == "nofill" ? AdFill::NoFill : fill == "fail" ? AdFill::Fail : AdFill::Fill;
        b.latencySeconds = Settings::GetDouble(base + ".latency", b.latencySeconds);
        SetBehaviour(f, b);
    }
    SetRewardSeconds(Settings::GetDouble("MobileAds.rewardSeconds", rewardSeconds()));
}

void DesktopAdNetwork::SetRewardSeconds(double seconds) {
    std::lock_guard lock(mutex_);
    rewardSeconds_ = std::max(0.0, seconds);
}

double DesktopAdNetwork::rewardSeconds() const {
    std::lock_guard lock(mutex_);
    return rewardSeconds_;
}

void DesktopAdNetwork::SetClock(Clock clock) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

std::chrono::system_clock::time_point DesktopAdNetwork::UtcNow() const {
    Clock c;
    {
        std::lock_guard lock(mutex_);
        // The clock runs outside the lock, so an injected one may call back into the network.
        c = clock_;
    }
    return c ? c() : std::chrono::system_clock::now();
}

int DesktopAdNetwork::loadCount(AdFormat format) const {
    std::lock_guard lock(mutex_);
    auto it = loads_.find(format);
    return it == loads_.end() ? 0 : it->second;
}

int DesktopAdNetwork::bannerViewsCreated() const {
    std::lock_guard lock(mutex_);
    return bannersCreated_;
}

void DesktopAdNetwork::CountLoad(AdFormat format) {
    std::lock_guard lock(mutex_);
    ++loads_[format];
}

bool DesktopAdNetwork::Present(Presentation p) {
    std::function<void()> opened;
    {
        std::lock_guard lock(mutex_);
        if (shown_) return false;
        if (p.creative.empty()) p.creative = CreativeFor(p.format);
        // The reward time is copied here, so SetRewardSeconds affects the next ad and not the one
        // on screen.
        shown_ = Shown{p, p.format == AdFormat::Rewarded ? rewardSeconds_ : 0.0, false, false};
        opened = p.onOpened;
    }
    if (opened) Post(0, opened);
    return true;
}

std::optional<DesktopAdNetwork::FullScreenView> DesktopAdNetwork::CurrentFullScreen() const {
    std::lock_guard lock(mutex_);
    // A closing ad is already gone for the presenter but still fills the slot, so Present refuses
    // until the close task clears it.
    if (!shown_ || shown_->closing) return std::nullopt;
    return FullScreenView{shown_->p.format, shown_->p.adUnitId, shown_->p.creative, shown_->rewardRemaining,
                          shown_->rewardEarned};
}

void DesktopAdNetwork::PressClose() {
    std::function<void()> closed;
    {
        std::lock_guard lock(mutex_);
        if (!shown_ || shown_->closing) return;
        shown_->closing = true;
        closed = shown_->p.onClosed;
    }
    // The overlay leaves the screen before the app hears of the close, as on the device.
    Post(0, [this, closed] {
        {
            std::lock_guard lock(mutex_);
            // Cleared before closed() runs, so a close handler can show the next ad at once.
            shown_.reset();
        }
        if (closed) closed();
    });
}

void DesktopAdNetwork::AdvanceTime(double seconds) {
    std::function<void()> reward;
    {
        std::lock_guard lock(mutex_);
        if (!shown_ || shown_->closing || shown_->p.format != AdFormat::Rewarded || shown_->rewardEarned)
            return;
        // With 0.3 s left, a 0.5 s step gives 0, not -0.2, and the reward is posted; rewardEarned
        // stops later frames from posting it again.
        shown_->rewardRemaining = std::max(0.0, shown_->rewardRemaining - seconds);
        if (shown_->rewardRemaining > 0) return;
        shown_->rewardEarned = true;
        reward = shown_->p.onReward;
    }
    if (reward) Post(0, reward);
}

int DesktopAdNetwork::AddBanner(const std::string& adUnitId, AdSize size, AdPosition position) {
    std::lock_guard lock(mutex_);
    ++bannersCreated_;
    BannerInfo b;
    b.id = ++nextBannerId_;
    b.adUnitId = adUnitId;
    b.size = size;
    b.position = position;
    b.creative = CreativeFor(AdFormat::Banner, size);
    banners_.push_back(b);
    return b.id;
}

void DesktopAdNetwork::UpdateBanner(int id, std::optional<bool> loaded, std::optional<bool> visible) {
    std::lock_guard lock(mutex_);
    for (auto& b : banners_)
        if (b.id == id) {
            // An empty optional leaves its flag alone, so Show and Hide do not disturb loaded.
            if (loaded) b.loaded = *loaded;
            if (visible) b.visible = *visible;
        }
}

void DesktopAdNetwork::RemoveBanner(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(banners_, [id](const BannerInfo& b) { return b.id == id; });
}

std::vector<DesktopAdNetwork::BannerInfo> DesktopAdNetwork::Banners() const {
    std::lock_guard lock(mutex_);
    return banners_;
}

void DesktopAdNetwork::ResetForTests() {
    // Called before locking, since WaitIdle takes the mutex itself.
    WaitIdle();
    std::lock_guard lock(mutex_);
    tasks_.clear();
    formatBehaviour_.clear();
    unitBehaviour_.clear();
    rewardSeconds_ = 5.0;
    clock_ = {};
    loads_.clear();
    // nextBannerId_ is kept: if the last id was 3, a leftover view holding it cannot remove a new
    // banner, which gets 4.
    bannersCreated_ = 0;
    banners_.clear();
    shown_.reset();
}

}  // namespace qv::ads
