#pragma once
// The menu's entrance: the pop-in of its elements, the menu music, and the first-run bonus pop-up while
// the gift is unclaimed.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class MenuManager : public qv::Component {
public:
    static inline qv::Ref<MenuManager> instance;
    std::vector<qv::Ref<qv::GameObject>> anims;
    qv::Ref<qv::GameObject> FirstBonus;
    qv::Ref<qv::GameObject> _miniMoreGames;

    void Start() override;
    // Shows or hides the mini more-games slider when the menu exists.
    static void SetMiniMoreGames(bool on);
};
