#pragma once
#include "platform/core/Math.h"
// The screens that sit over the menu (and, for the store, over the showroom): each builder adds its panel
// under `parent`, inactive, wired to its component, and returns the panel object.
namespace qv {
class Button;
class GameObject;
class Scene;
}  // namespace qv

namespace qv::MenuScreens {

// The menu's background: sky, clouds and a ramp on the horizon.
void Backdrop(GameObject& parent);
// A screen scene of its own on the menu's backdrop: the language objects, a camera clearing to the sky and a
// canvas holding the backdrop. Returns the canvas object, where the screen's panels go.
GameObject& BackdropScreen(Scene& scene);
// Rose and Max beside the menu: they hop now and then and call out (their animations' events).
void MenuCharacters(GameObject& parent);
// The settings panel; with a language board it has a Language row whose button opens the board.
GameObject& Settings(GameObject& parent, GameObject* languageBoard = nullptr);
GameObject& Store(GameObject& parent);
// The menu's rate panel: a feedback question, then the rate-us card (child 2).
GameObject& RatePanel(GameObject& parent);
GameObject& RateNSharePanel(GameObject& parent);
GameObject& FirstBonusPopup(GameObject& parent);
// The language board: one button per language of the table, in table order, each showing the language's
// own name; the chosen one is highlighted, the back key closes the board. Inactive; returns its panel.
GameObject& LanguageBoard(GameObject& parent);
// A button that shows the chosen language's own name and opens `board`.
Button& LanguageButton(GameObject& parent, GameObject& board, Vector2 position, Vector2 size);
// The five-star prompt.
GameObject& StarPrompt(GameObject& parent);

}  // namespace qv::MenuScreens
