/*
 * Turns a reached page, given as an enum value or a name and with or without a level, into one
 * event per existing analytics adapter. The Page overloads and SendReachedPage all end in the two
 * string overloads, which do the sending. Awake installs the component as the AnalyticsSeam
 * service, and OnDestroy withdraws it.
 */
#include "plugin/analytics/AnalyticsHandler_Vorlint.h"

#include "plugin/analytics/AppsFlyerHandler.h"
#include "plugin/analytics/FirebaseAnalyticsHandler_Vorlint.h"
#include "plugin/analytics/GameAnalytics_Handler_Vorlint.h"
#include "plugin/social/FacebookHandler_Vorlint.h"

namespace qv {

void AnalyticsHandler_Vorlint::Awake() {
    Instance = this;
    installed_ = ScopedService<AnalyticsSeam>::Install(*this);
}

void AnalyticsHandler_Vorlint::OnDestroy() {
    installed_.Reset();
    // Cleared only if it still points here, so a component that took the place since then keeps
    // it.
    if (Instance.get() == this) Instance = nullptr;
}

void AnalyticsHandler_Vorlint::SendReachedPage(const std::string& page, int levelNo) {
    // A negative level means none: -1 sends the page alone, while 0 is sent as a level.
    if (levelNo < 0)
        SetReachedPage(page);
    else
        SetReachedPage(page, levelNo);
}

void AnalyticsHandler_Vorlint::SetReachedPage(Page page) {
    SetReachedPage(PageName(page));
}

void AnalyticsHandler_Vorlint::SetReachedPage(Page page, int levelNo) {
    SetReachedPage(PageName(page), levelNo);
}

void AnalyticsHandler_Vorlint::SetReachedPage(const std::string& page) {
    // Adapters are looked up on each call, so one that appears or goes later needs no registration
    // here.
    if (auto* firebase = FirebaseAnalyticsHandler_Vorlint::Instance.get()) firebase->LogEvent(page);
    if (auto* facebook = FacebookHandler_Vorlint::Instance.get()) facebook->LogEvent(page);
    if (auto* ga = GameAnalytics_Handler_Vorlint::Instance.get()) ga->TrackCustomEvent(page);
    if (auto* appsFlyer = AppsFlyerHandler::Instance.get()) appsFlyer->LogEvent(page);
}

void AnalyticsHandler_Vorlint::SetReachedPage(const std::string& page, int levelNo) {
    if (auto* firebase = FirebaseAnalyticsHandler_Vorlint::Instance.get()) firebase->LogEvent(page, levelNo);
    if (auto* facebook = FacebookHandler_Vorlint::Instance.get()) facebook->LogEvent(page, levelNo);
    if (auto* ga = GameAnalytics_Handler_Vorlint::Instance.get()) ga->TrackCustomEvent(page, levelNo);
    if (auto* appsFlyer = AppsFlyerHandler::Instance.get()) appsFlyer->LogEvent(page, levelNo);
}

}  // namespace qv
