#pragma once
// The level scene's interface root: opens the pause panel and the two result panels.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace qv {

class UIHandler : public Component {
public:
    static inline Ref<UIHandler> instance;

    Ref<GameObject> PauseBg, LevelComplete, TryAgain, RateBg, ShareBg, MoreGames_NewSetup,
        sliderMenuAd_Script;

    void Start() override;

    void CallPauseBG();
    void CallLevelCompleteBg();
    void CallTryAgainBg();
    void CallRatePopUp();
    void CallSharePopUp();

    // How many times each result panel was asked for (a ride asks once).
    int levelCompleteCalls = 0;
    int tryAgainCalls = 0;

private:
    void EndRide();
};

}  // namespace qv
