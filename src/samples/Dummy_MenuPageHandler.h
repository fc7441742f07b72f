#pragma once
// The sample's menu page: play, more games, sharing, the rate prompt, a Facebook sign-in and a Facebook
// score post, each through the framework as a game calls it.
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace qv {

class Dummy_MenuPageHandler : public Component {
public:
    static constexpr int kRateLevel = 3;

    void Start() override;

    void Play();
    void MoreGames();
    void Share();
    void SharePopup(int) {}
    void RatePopup(int levelNumber);
    void FacebookShare() {}
    void FacebookLogin();
    void FacebookScore();

private:
    Connection authenticated_;
};

}  // namespace qv
