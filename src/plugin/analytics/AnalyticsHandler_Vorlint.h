#pragma once
// One call that fans a named event out to the four analytics services, always in the same order and each
// whether or not the one before succeeded: Firebase, Facebook app events (once Facebook is initialised),
// GameAnalytics, AppsFlyer. The facade's SetReachedPage reaches it while it lives; an adapter that does not
// exist is skipped.
#include <string>

#include "platform/core/Component.h"
#include "plugin/core/AnalyticsPage.h"
#include "plugin/core/AnalyticsSeam.h"

namespace qv {

class AnalyticsHandler_Vorlint : public Component, public AnalyticsSeam {
public:
    using Page = qv::Page;
    static inline Ref<AnalyticsHandler_Vorlint> Instance;

    void SetReachedPage(Page page);
    void SetReachedPage(const std::string& page);
    void SetReachedPage(Page page, int levelNo);
    void SetReachedPage(const std::string& page, int levelNo);

    void Awake() override;
    void OnDestroy() override;
    void SendReachedPage(const std::string& page, int levelNo) override;

private:
    ServiceInstallation installed_;
};

}  // namespace qv
