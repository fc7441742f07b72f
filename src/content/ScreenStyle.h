#pragma once
// The one look of the game's screens: colours, fonts, icon buttons with a drop shadow that squash when
// pressed, dimmed pop-up cards and the balance badge. Scene builders only place these.
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Sprite.h"
#include "platform/ui/TextAnchor.h"

namespace qv {
class GameObject;
class Button;
class Image;
class Text;
}  // namespace qv

namespace qv::ScreenStyle {

inline const Color Ink = Color::FromRGBA8(30, 36, 58);
inline const Color Accent = Color::FromRGBA8(255, 128, 36);     // the main action: Play, Claim, Buy
inline const Color Reward = Color::FromRGBA8(255, 200, 60);     // cash, stars
inline const Color Secondary = Color::FromRGBA8(92, 110, 150);  // everything else
inline const Color Good = Color::FromRGBA8(70, 186, 96);
inline const Color Card = Color::FromRGBA8(248, 246, 240);
inline const Color Dim = Color(0.04f, 0.05f, 0.1f, 0.62f);
inline const Color Sky = Color::FromRGBA8(64, 132, 204);

// A white icon from assets/textures/icons (tinted by its image); null when the file is missing.
std::shared_ptr<Sprite> Icon(const std::string& name);

// A rounded button with a drop shadow, an icon on the left (or centred without a label) and a bold white
// label. The named object carries the Button; its "Face" child the colour, "Face/Icon" and "Face/Text".
Button& IconButton(GameObject& parent, const std::string& name, const std::string& label,
                   const std::string& icon, Vector2 position, Vector2 size, Color color);
// The label of an icon button.
Text& ButtonLabel(Button& button);

// A full-screen dimmed panel with a centred card; returns the card (the panel is its parent, named `name`).
Image& PopupCard(GameObject& parent, const std::string& name, Vector2 size);
Text& Title(GameObject& parent, const std::string& name, const std::string& text, Vector2 position,
            Vector2 size, int fontSize = 48, Color color = Ink);
Text& Body(GameObject& parent, const std::string& name, const std::string& text, Vector2 position,
           Vector2 size, int fontSize = 28, Color color = Ink, TextAnchor anchor = TextAnchor::MiddleCenter);
// A pill with a coin icon and the balance text ("Text"), anchored at the top right.
Text& CashBadge(GameObject& parent, const std::string& name, Vector2 position);

}  // namespace qv::ScreenStyle
