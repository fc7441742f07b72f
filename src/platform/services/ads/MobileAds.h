#pragma once
// The SDK as a whole: one initialisation call. On the desktop it also places the overlay presenter
// (an object kept across scene loads) that draws the network's ads in the game window and raises the
// app's foreground/background notifications.
#include <chrono>
#include <functional>

namespace qv::ads {

struct InitializationStatus {
    bool ready = true;
};

class MobileAds {
public:
    // The completion arrives on the ad network's thread.
    static void Initialize(std::function<void(InitializationStatus)> onComplete);
    static bool IsInitialized();
    // Now in UTC on the network's clock (injectable on the desktop, see DesktopAdNetwork::SetClock).
    static std::chrono::system_clock::time_point UtcNow();
    static void ResetForTests();
};

}  // namespace qv::ads
