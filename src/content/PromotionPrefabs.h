#pragma once
// The cross-promotion pieces of a menu: the menu house-ad panel, the more-games icon with its slider, and
// a video house-ad box. Each builder makes its own canvas (or box) and wires its component.
#include "platform/core/Math.h"

namespace qv {

class GameObject;
class Scene;

// The full-screen menu house ad (hidden until a picture is shown) with its deciding component.
GameObject& MenuHouseAdPrefab(Scene& scene);
// The more-games icon button (hidden until a usable set is saved) and the slider panel it opens.
GameObject& MoreGamesPrefab(Scene& scene);
// A video house-ad box under `parent` at `position` (canvas units from the parent's centre).
GameObject& VideoAdBoxPrefab(GameObject& parent, Vector2 position, Vector2 size = {320, 220});
// All three on a menu scene; the icon is offered as soon as the scene starts.
void AddPromotionToMenu(Scene& scene);

}  // namespace qv
