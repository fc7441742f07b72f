#pragma once
// The level-complete panel: pays the ride 500-999, scales its elements in, reveals one to three stars by the
// reward, counts the completion ("LCCount") and offers a double reward, free cash and the way on.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Tween.h"
#include "platform/ui/Text.h"

namespace qv {

class LevelCompleteHandler : public Component {
public:
    static inline Ref<LevelCompleteHandler> instance;
    static inline int DoubleCash = 0;

    std::vector<Ref<GameObject>> anims;
    Ref<Text> RewardCashText, TotalCash;
    int RewardCash = 0;
    Ref<GameObject> DoubleRewardButton, PlayButton, CongratsBG, RewardStar1, RewardStar2, RewardStart3;

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    void Star1Anim();
    void Star2Anim();
    void Star3Anim();
    void PlayButtonOn();
    void PunchAnims();
    void Rate();

    void UpdateLCTotalCash();
    // Pays the reward a second time (the double reward).
    void DoubleRewardCal();
    void DoubleRewardInterOff();

    void OnNextClick();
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
