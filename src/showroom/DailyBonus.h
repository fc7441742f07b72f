#pragma once
// The gift of the showroom: a bonus that grows with every claim (1000 to 7000 cash), due at the first visit
// and then 24 hours after the latest claim by the device's clock, claimed inside the gift's trigger zone.
// Before the first claim Rose and Max hold a short conversation in their speech bubbles, and the movement
// controls stay off during its opening lines.
#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace qv {
class Text3D;
}

class DailyBonus : public qv::Component {
public:
    static inline qv::Ref<DailyBonus> instance;
    // No ride has been started since the app started (the ride's set-up clears it).
    static inline bool PlayerInstFirst = true;
    // Raised each time Max's first line ends; Max answers Rose only while it is at most 1.
    static inline int count = 1;

    static inline const std::string StepKey = "DailyBonus";
    static inline const std::string TimeKey = "DailyBonusTime";

    qv::Ref<qv::Text3D> TextObj, MaxTextObj, CashPlane;
    qv::Ref<qv::GameObject> PlaneObj, MaxPlaneObj, GiftBox, GlowParticle, Base, Controls, DailyBonusSetUp,
        TotalPlaneDailyBonus, DailyBonusPlaneObj, DailyBonusPlaneObj2, ClaimButton, HomeButton;

    const std::array<std::string, 5> BonusConv{"Hi my name is Rose", "Hi Rose! It\u2019s Max.",
                                               "Hey Max go collect your \n daily bonus to start the game.",
                                               " Great!!! We have crazy collections \n of Quorvanta",
                                               "Wow I would like try!"};

    // Cash, amount text and toast of a step 0..6.
    static int BonusCash(int step) { return (step + 1) * 1000; }

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(qv::Collider& other) override;
    void OnTriggerExit(qv::Collider& other) override;

    // Hours since the latest claim (fraction included); 0 when no readable claim time is stored.
    static double GetTimer();
    static void StartTimer();
    void BonusCollect();
    void CheckForText();
    qv::Routine RoseSpeak(int N);
    qv::Routine MaxSpeak(int Num);
    qv::Routine MaxFinalWords();
    void EndOftheMaxTalk();
    void ControlsOn();
    void MaxPlaneFinalOff();

private:
    void SetTriggerZone(bool enabled);
    void TurnBase();
    void StopBase();
};
