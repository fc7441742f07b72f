#pragma once
// The showroom's follow buttons: Facebook, Instagram, Twitter and YouTube. Following a page opens it in
// the browser and pays 1000 cash once per page.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class SB : public qv::Component {
public:
    static constexpr int Reward = 1000;
    // In the order of the buttons: 0 Facebook, 1 Instagram, 2 Twitter, 3 YouTube.
    static inline const std::array<std::string, 4> Keys{"Facebook", "Insta", "Twitter", "Youtube"};

    std::vector<qv::Ref<qv::GameObject>> SocialButtons;
    qv::Ref<qv::GameObject> First;   // Facebook and YouTube
    qv::Ref<qv::GameObject> Second;  // Twitter and Instagram
    // The pages' addresses, in the order of the buttons (settings of the game).
    std::array<std::string, 4> Pages;

    void Start() override;
    void Click(int N);

private:
    void DelayedStep(int N);
    void HideGroups(int N);
};
