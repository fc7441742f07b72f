/*
 * Forwards game events to the GameAnalytics SDK, which Start initialises; Instance is set earlier,
 * in Awake.
 */
#include "plugin/analytics/GameAnalytics_Handler_Vorlint.h"

#include "platform/services/analytics/AnalyticsServices.h"

namespace qv {

void GameAnalytics_Handler_Vorlint::Awake() {
    Instance = this;
}
void GameAnalytics_Handler_Vorlint::Start() {
    analytics::GameAnalyticsSdk::Initialize();
}
void GameAnalytics_Handler_Vorlint::OnDestroy() {
    // Cleared only while it still points here, so a newer handler that has replaced this one keeps
    // its place.
    if (Instance.get() == this) Instance = nullptr;
}

void GameAnalytics_Handler_Vorlint::TrackCustomEvent(const std::string& page) {
    analytics::GameAnalyticsSdk::NewDesignEvent(page);
}

void GameAnalytics_Handler_Vorlint::TrackCustomEvent(const std::string& page, int levelNo) {
    // Level numbers stay exact as floats up to 16777216.
    analytics::GameAnalyticsSdk::NewDesignEvent(page, static_cast<float>(levelNo));
}

void GameAnalytics_Handler_Vorlint::progressionEvent(const std::string& status,
                                                     const std::string& progression) {
    analytics::GameAnalyticsSdk::NewProgressionEvent(status, progression);
}

}  // namespace qv
