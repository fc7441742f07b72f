#pragma once
// The pause panel: game time stands still exactly while it is shown; resume, retry, home and more games.
#include "platform/core/Component.h"

namespace qv {

class PauseHandler : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    void OnResumeClick();
    // Reloads the current world by its name: the same world again, with the same vehicle.
    void OnRetryClick();
    void OnHomeClick();
    void MoreGames();
};

}  // namespace qv
