#pragma once
// The settings panel: the sound switch, credits, more games and the privacy-policy page.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class SettingsHandler : public qv::Component {
public:
    std::vector<qv::Ref<qv::GameObject>> anims;
    qv::Ref<qv::GameObject> VolumeOn, VolumeOff, CreditsBg;
    // The privacy-policy page (a setting of the game).
    std::string PrivacyPolicyURL;

    void OnEnable() override;
    void OnDisable() override;
    void OnVolumeOnClick();
    void OnMuteButtonClick();
    void OnCreditsClick();
    void MoreGamesClick();
    void OnPromoCodeClick();
    void HomeClick();

private:
    void ShowSoundFace();
};

// The credits panel.
class Credits : public qv::Component {
public:
    std::vector<qv::Ref<qv::GameObject>> anims;
    void OnEnable() override;
    void OnCloseClick();
};
