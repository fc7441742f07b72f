#pragma once
// The reached pages the game reports; the value's name is the event name.
#include <functional>
#include <string>

namespace qv {

enum class Page {
    Menu_Page = 0,
    Game_Page = 1,
    LC_page = 2,
    LF_page = 3,
    Pause_To_Home = 4,
    Revive_Clicked = 5,
    Revive_Success = 6,
    VorlintAd_Clicked = 7,
    Level_Completed = 8,
    Level_Failed = 9,
    None = 10
};
const char* PageName(Page page);

// Where the facade sends reached pages. The analytics fan-out installs itself here when it exists;
// until then the events are dropped, as they are when the fan-out component is absent.
class AnalyticsSeam {
public:
    // levelNo < 0: the form without a level number.
    using Sink = std::function<void(const std::string& page, int levelNo)>;
    static void Install(Sink sink) { sink_ = std::move(sink); }
    static void Uninstall() { sink_ = {}; }
    static bool installed() { return static_cast<bool>(sink_); }
    static void Send(const std::string& page, int levelNo) {
        if (sink_) sink_(page, levelNo);
    }

private:
    static inline Sink sink_;
};

}  // namespace qv
