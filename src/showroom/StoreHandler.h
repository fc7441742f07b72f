#pragma once
// The store panel: the balance and free cash for a rewarded video. Works in the menu and, opened by the
// plus button, in the showroom.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "plugin/core/RewardType_Vorlint.h"

namespace qv {
class Text;
}

class StoreHandler : public qv::Component {
public:
    static inline qv::Ref<StoreHandler> instance;
    static constexpr int FreeCash = 500;
    std::vector<qv::Ref<qv::GameObject>> anims;
    qv::Ref<qv::Text> TotalText;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnFreCashClick();
    void StoreBack();
    void OnMoreGamesClick();
    void OnStoreCashUpdate();

private:
    qv::RewardVideoCallback callback_;
};
