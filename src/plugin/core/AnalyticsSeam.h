#pragma once
#include <functional>
#include <string>

namespace qv {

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
