#include "plugin/social/FacebookHandler_Vorlint.h"

#include "platform/services/analytics/AnalyticsServices.h"
#include "platform/services/facebook/FB.h"

namespace qv {

void FacebookHandler_Vorlint::Awake() {
    Instance = this;
}

void FacebookHandler_Vorlint::Start() {
    if (!facebook::FB::IsInitialized())
        facebook::FB::Init([] { facebook::FB::ActivateApp(); });
    else
        facebook::FB::ActivateApp();
}

void FacebookHandler_Vorlint::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void FacebookHandler_Vorlint::LogEvent(const std::string& page) {
    if (!facebook::FB::IsInitialized()) return;
    analytics::FacebookAppEvents::LogAppEvent(page, 1.0f, {});
}

void FacebookHandler_Vorlint::LogEvent(const std::string& page, int levelNo) {
    if (!facebook::FB::IsInitialized()) return;
    analytics::FacebookAppEvents::LogAppEvent(page, 1.0f, {{page, levelNo}});
}

}  // namespace qv
