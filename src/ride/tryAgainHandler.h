#pragma once
// The try-again panel after the parachute escape: pays 100, scales its elements in, offers a double reward,
// free cash and the way back.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Tween.h"
#include "platform/ui/Text.h"

namespace qv {

class tryAgainHandler : public Component {
public:
    static inline Ref<tryAgainHandler> instance;

    std::vector<Ref<GameObject>> anims;
    Ref<Text> TotalCash;
    Ref<GameObject> DoubleRewardButton, PlayButton;

    void OnEnable() override;
    void Start() override;

    void PlayButtonOn();
    void PunchAnims();
    void UpdateLFCash();
    void DoubleRewardInterOff();

    void OnTryAgainNext();
    void OnHomeClick();
    void OnDoubleRewardClick();
    void OnFreeCashClick();
    void OnMoreGamesClick();
    void FShare();
    void FLike();

private:
    TweenPtr pulse_;
};

}  // namespace qv
