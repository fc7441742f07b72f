#pragma once
// The menu's free-vehicle popup. At its first start the component fixes the five waiting-time unlocks
// (SaveDateTimers, never moved afterwards); every frame it shows their countdowns, or "CLAIM" with a badge
// once a wait is over. The deadline functions are reachable through this class as well
// (SaveDate::GetHoursToUnlock()).
#include <vector>

#include "economy/SaveDate.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

class SaveDate : public qv::Component, public SaveDateTimers {
public:
    // Scene references: the five countdown texts (slots 0 to 4), the popup, the badge on its button, and the
    // menu's language popup and loading indicator (a claim hides and shows them).
    std::vector<qv::Ref<qv::Text>> _timerDispplay_txt;
    qv::Ref<qv::GameObject> _freeVehicle_popup;
    qv::Ref<qv::GameObject> _exclamationmark;
    qv::Ref<qv::GameObject> LanguagePopUp;
    qv::Ref<qv::GameObject> Loading;

    void Start() override;
    void Update() override;

    // Button handlers.
    void FreeVehicle_open();
    void backBtn();
    void ToiletVehicle_Claimed();
    void Skartboard_Claimed();
    void Jcb_Claimed();
    void GoKart_Claimed();
    void Dashcar_Claimed();

private:
    void Claim();
};
