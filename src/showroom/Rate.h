#pragma once
// The rate prompts: the menu's feedback-then-rate panel (Rate), the small rate-or-share panel (RateNShare)
// and the star prompt (RatePopHandler, RatePopUp_Vorlint, one OnClickRate per star).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace qv {
class Button;
}

class Rate : public qv::Component {
public:
    std::vector<qv::Ref<qv::GameObject>> anims;
    qv::Ref<qv::GameObject> FinalRate;

    void OnEnable() override;
    void OnDisable() override;
    void OnFeedBackYesClick();
    void OnFeedBackNo();
    void RateUsYes();
    void RateUsNotNow();

private:
    void Close();
};

class RateNShare : public qv::Component {
public:
    qv::Ref<qv::GameObject> RateObj, ShareObj;
    void RateClick();
    void ShareClick() {}
    void RateClose();
    void ShareClose();
};

class RatePopHandler : public qv::Component {
public:
    static inline qv::Ref<RatePopHandler> Instance;
    qv::Ref<qv::GameObject> RatePopObj;
    void Awake() override;
    void ShowRatePopUp(int levelNumber);
};

class RatePopUp_Vorlint : public qv::Component {
public:
    static inline qv::Ref<RatePopUp_Vorlint> Instance;
    std::vector<qv::Ref<qv::GameObject>> Stars;
    qv::Ref<qv::GameObject> RateButton, ThankYouButton, LaterButton;
    int selectedStars = 0;

    void Awake() override;
    void OnEnable() override;
    // A star button was pressed; its object's name is its position "0" to "4".
    void OnStarClicked(qv::GameObject& star);
    void RateButtonClicked(qv::GameObject& obj);
    void ThankYouButtonClicked(qv::GameObject& obj);
    void CloseButton(qv::GameObject& obj);
    void EnableThankYou();
    void EnableRate();
};

// On each star button: registers the press with the star prompt.
class OnClickRate : public qv::Component {
public:
    void Start() override;
};

// The menu characters' exclamations, called by their animations.
class MenuCharaExpr : public qv::Component {
public:
    void UWillBePaid();
    void Huhuhu();
};
