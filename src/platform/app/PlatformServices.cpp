#include "platform/app/PlatformServices.h"

#include <chrono>
#include <thread>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Network.h"
#include "platform/services/ads/DesktopAdNetwork.h"
#include "platform/services/analytics/AnalyticsQueue.h"
#include "platform/services/android/DesktopNativeLibrary.h"
#include "platform/services/browser/SystemBrowser.h"
#include "platform/storage/Settings.h"

namespace qv {
namespace {
// Runs the callbacks of finished HTTP requests at the start of every frame, on the main thread.
class NetworkPump : public EngineSystem {
public:
    void BeginFrame() override { HttpClient::Default().Pump(); }
};
NetworkPump pump;

// Sends the analytics events that wait in the data folder, every few seconds of real time.
// The queue (and its data folder) is touched only when a send is due, not every frame.
class AnalyticsSender : public EngineSystem {
public:
    void BeginFrame() override {
        const double now = Time::realtimeSinceStartup;
        if (now < nextSend_) return;
        nextSend_ = now + Settings::GetDouble("Analytics.sendInterval", 10.0);
        analytics::AnalyticsQueue::Current().Flush();
    }
    void Restart() { nextSend_ = 0; }

private:
    double nextSend_ = 0;
};
AnalyticsSender analyticsSender;
}  // namespace

void PlatformServices::Start(const AppOptions& options, Engine& engine) {
    for (auto& [key, value] : options.settings) Settings::Override(key, value);
    Network::SetOffline(options.offline);
    // The desktop ad network takes its fill, latency and reward length from the settings.
    ads::DesktopAdNetwork::Instance().LoadSettings();
    engine.AddSystem(&pump);
    // The maker's native library has its desktop stand-in. A player's window opens addresses in the
    // browser; headless, scripted and captured runs only record and log them.
    android::DesktopNativeLibrary::Register();
    if (!Application::isHeadless && options.script.empty() && !options.screenshot) SystemBrowser::Install();
    analyticsSender.Restart();  // each run's clock starts at 0
    engine.AddSystem(&analyticsSender);
}

void PlatformServices::PaceHeadlessFrame(double frameTime) {
    if (HttpClient::Default().HasRequestsInFlight())
        std::this_thread::sleep_for(std::chrono::duration<double>(frameTime));
}

void PlatformServices::Stop(Engine& engine) {
    engine.RemoveSystem(&analyticsSender);
    engine.RemoveSystem(&pump);
    HttpClient::Default().Shutdown();
}

}  // namespace qv
