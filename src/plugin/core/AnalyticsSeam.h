#pragma once
// Where the facade sends reached pages. The analytics fan-out installs itself here
// (ScopedService<AnalyticsSeam>::Install(*this)) while it exists; until then the events are dropped, as they
// are when the fan-out component is absent.
#include <string>

#include "platform/core/ScopedService.h"

namespace qv {

class AnalyticsSeam {
public:
    virtual ~AnalyticsSeam() = default;
    // levelNo < 0: the form without a level number.
    virtual void SendReachedPage(const std::string& page, int levelNo) = 0;

    static bool installed() { return ScopedService<AnalyticsSeam>::Current() != nullptr; }
    static void Send(const std::string& page, int levelNo) {
        if (auto* sink = ScopedService<AnalyticsSeam>::Current()) sink->SendReachedPage(page, levelNo);
    }
};

}  // namespace qv
