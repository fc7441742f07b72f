#pragma once
// The screens that sit over the menu (and, for the store, over the showroom): each builder adds its panel
// under `parent`, inactive, wired to its component, and returns the panel object.
namespace qv {
class GameObject;
}

namespace qv::MenuScreens {

// The menu's background: sky, clouds and a ramp on the horizon.
void Backdrop(GameObject& parent);
// Rose and Max beside the menu: they hop now and then and call out (their animations' events).
void MenuCharacters(GameObject& parent);
GameObject& Settings(GameObject& parent);
GameObject& Store(GameObject& parent);
// The menu's rate panel: a feedback question, then the rate-us card (child 2).
GameObject& RatePanel(GameObject& parent);
GameObject& RateNSharePanel(GameObject& parent);
GameObject& FirstBonusPopup(GameObject& parent);
// The five-star prompt.
GameObject& StarPrompt(GameObject& parent);

}  // namespace qv::MenuScreens
