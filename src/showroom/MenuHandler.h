#pragma once
// The menu's buttons: Play to the showroom, Settings, Store, Rate, More games, achievements, leaderboard
// and Google sign-in; shows the balance and applies the sound setting when the menu starts.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace qv {
class Text;
}

class MenuHandler : public qv::Component {
public:
    static inline qv::Ref<MenuHandler> instance;
    qv::Ref<qv::GameObject> SettingsBg, StoreBg, Loading, RateObj, LanguagePopUp;
    qv::Ref<qv::Text> TotalCash;

    void Start() override;
    void PlayButtonClick();
    void SettingsClick();
    void StoreClick();
    void MenuRate();
    void OnMoreGamesClick();
    void AcheivementsClick();
    void LeaderBoardClick();
    void OnGplusButtonClick();
    void MenuHandlerCashUpdate();

    // Shows or hides the menu's language pop-up when the menu and its pop-up exist.
    static void SetLanguagePopUp(bool on);
};
