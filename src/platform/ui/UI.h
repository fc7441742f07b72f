#pragma once
// Builders that keep scene code short: each creates an object with a RectTransform under a parent and
// the components of one control, wired the usual way.
//
//   Canvas& c = UI::CreateCanvas(scene, "Canvas", 10);
//   Button& b = UI::CreateButton(c.gameObject(), "PlayButton", "Play", {0, -200}, {300, 90});
//   b.onClick += [] { SceneManager::LoadScene("VehicleSelection"); };
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Sprite.h"
#include "platform/ui/TextAnchor.h"

namespace qv {

class Scene;
class GameObject;
class Canvas;
class RectTransform;
class Image;
class RawImage;
class Text;
class Button;
class Toggle;
class Dropdown;
class ScrollRect;
class Joystick;
class Texture;

namespace UI {

// A root object with a Canvas (scaled from referenceResolution) in the scene.
Canvas& CreateCanvas(Scene& scene, const std::string& name, int sortingOrder = 0,
                     Vector2 referenceResolution = {1280, 720});
// An empty rectangle under `parent`, centred on its anchors.
RectTransform& CreateRect(GameObject& parent, const std::string& name, Vector2 anchoredPosition = {},
                          Vector2 size = {100, 100}, Vector2 anchorMin = {0.5f, 0.5f},
                          Vector2 anchorMax = {0.5f, 0.5f});
// An object filling its parent (a full-screen panel under a canvas).
RectTransform& CreateStretched(GameObject& parent, const std::string& name);
Image& CreateImage(GameObject& parent, const std::string& name, Color color = Color::white(),
                   Vector2 anchoredPosition = {}, Vector2 size = {100, 100},
                   std::shared_ptr<Sprite> sprite = nullptr);
// A full-screen image (a panel's dimmed background, say).
Image& CreatePanel(GameObject& parent, const std::string& name, Color color);
RawImage& CreateRawImage(GameObject& parent, const std::string& name, std::shared_ptr<Texture> texture,
                         Vector2 anchoredPosition = {}, Vector2 size = {100, 100});
Text& CreateText(GameObject& parent, const std::string& name, const std::string& text, int fontSize = 24,
                 Color color = Color::black(), TextAnchor alignment = TextAnchor::MiddleCenter,
                 Vector2 anchoredPosition = {}, Vector2 size = {200, 40});
// An image with a Button and a child "Text" label filling it.
Button& CreateButton(GameObject& parent, const std::string& name, const std::string& label,
                     Vector2 anchoredPosition = {}, Vector2 size = {200, 60},
                     Color color = Color(0.95f, 0.95f, 0.95f));
// A box ("Background", with "Checkmark") and a "Label" to its right.
Toggle& CreateToggle(GameObject& parent, const std::string& name, const std::string& label, bool isOn = false,
                     Vector2 anchoredPosition = {}, Vector2 size = {200, 40});
// A box with a "Label" caption and an "Arrow"; the list opens below it.
Dropdown& CreateDropdown(GameObject& parent, const std::string& name, const std::vector<std::string>& options,
                         Vector2 anchoredPosition = {}, Vector2 size = {240, 44});
// A "Viewport" (clipping) holding a "Content" rectangle anchored at the top left.
ScrollRect& CreateScrollView(GameObject& parent, const std::string& name, Vector2 anchoredPosition = {},
                             Vector2 size = {300, 200}, bool horizontal = false, bool vertical = true);
// A round base with a "Handle".
Joystick& CreateJoystick(GameObject& parent, const std::string& name, Vector2 anchoredPosition = {},
                         Vector2 size = {220, 220});
// A white circle sprite (for round images), generated once.
std::shared_ptr<Sprite> CircleSprite();
// A rounded-rectangle sprite with a border for nine-slicing-free buttons, generated once.
std::shared_ptr<Sprite> RoundedSprite();

}  // namespace UI
}  // namespace qv
