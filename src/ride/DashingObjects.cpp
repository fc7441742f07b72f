/*
 * Switches on one random entry of each list when the ride starts and remembers it in RandomObj and
 * RandomLocation. Nothing here switches the other entries off, so they must start inactive for the
 * choice to stand alone.
 */
#include "ride/DashingObjects.h"

#include "platform/core/Random.h"
#include "ride/UIHandler.h"
#include "showroom/ThirdPersonController.h"

namespace qv {

bool DashingObjects::HasLocations(int levelNum) {
    return levelNum != 0 && levelNum != 2 && levelNum != 3 && levelNum != 4;
}

void DashingObjects::Start() {
    if (UIHandler* ui = UIHandler::instance.get())
        if (ui->MoreGames_NewSetup) ui->MoreGames_NewSetup->SetActive(false);
    auto pick = [](const std::vector<Ref<GameObject>>& from) -> Ref<GameObject> {
        // An empty list gives null, and from[...] is never indexed without an element.
        if (from.empty()) return nullptr;
        Ref<GameObject> chosen = from[Random::Range(0, static_cast<int>(from.size()))];
        if (chosen) chosen->SetActive(true);
        return chosen;
    };
    RandomObj = pick(DashObjs);
    if (HasLocations(ThirdPersonController::LevelNum)) RandomLocation = pick(Locations);
}

}  // namespace qv
