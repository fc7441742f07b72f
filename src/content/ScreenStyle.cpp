/*
 * Assembles styled widgets from plain images and texts and returns the part a caller is likely to
 * change: the button, the card or the text. Icon supplies the sprites for IconButton and
 * CashBadge, and its cache is the only state kept between calls. IconButton nests a face inside a
 * shadow, and ButtonLabel finds the text by walking that same nesting, so the two must change
 * together.
 */
#include "content/ScreenStyle.h"

#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/Tween.h"
#include "platform/render/Texture.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace qv::ScreenStyle {

// A failed load is cached as null as well, so a missing or unreadable picture is tried once and
// not again. All users of a name share one sprite. The map has no lock, so calls must come from
// one thread.
std::shared_ptr<Sprite> Icon(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Sprite>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    std::shared_ptr<Sprite> sprite;
    if (auto bytes = Resources::LoadBytes("textures/icons/" + name + ".png"))
        if (auto tex = Texture::FromBytes(*bytes)) sprite = Sprite::FromTexture(tex);
    cache[name] = sprite;
    return sprite;
}

namespace {
// Alpha is kept. With k = 0.55 the Accent colour (255, 128, 36) becomes about (140, 70, 20).
Color Darker(Color c, float k) {
    return Color(c.r * k, c.g * k, c.b * k, c.a);
}
}  // namespace

Button& IconButton(GameObject& parent, const std::string& name, const std::string& label,
                   const std::string& icon, Vector2 position, Vector2 size, Color color) {
    // The face is raised by this much, so a strip of shadow shows below it: 5.88 for a height of
    // 84, and never less than 4.
    const float lift = std::max(4.0f, size.y * 0.07f);
    Image& shadow = UI::CreateImage(parent, name, Darker(color, 0.55f), position, size, UI::RoundedSprite());
    shadow.type = Image::Type::Sliced;
    GameObject& go = shadow.gameObject();
    Image& face = UI::CreateImage(go, "Face", color, {0, lift}, size, UI::RoundedSprite());
    face.type = Image::Type::Sliced;
    // The face and the icon ignore the pointer, which leaves the shadow image, on the object with
    // the Button, to take the press.
    face.raycastTarget = false;
    Button& b = go.AddComponent<Button>();
    b.targetGraphic.reset(&face);

    const float iconSize = std::min(size.y * 0.58f, 72.0f);
    const bool hasLabel = !label.empty();
    if (!icon.empty()) {
        if (auto sprite = Icon(icon)) {
            // Beside a label the icon is centred in a square at the left end: for 300 by 84 that
            // is x = -150 + 42 = -108.
            Vector2 at = hasLabel ? Vector2{-size.x / 2 + size.y * 0.5f, 0} : Vector2{};
            Image& img =
                UI::CreateImage(face.gameObject(), "Icon", Color::white(), at, {iconSize, iconSize}, sprite);
            img.raycastTarget = false;
        }
    }
    const float left = (!icon.empty() && hasLabel) ? size.y * 0.85f : 8.0f;
    // The label fits on one line: bold glyphs are about 0.62 em wide.
    float fontSize = std::min(40.0f, size.y * 0.42f);
    // The test also prevents a division by zero. For "More Games" on 300 by 84, left is 71.4 and
    // the limit is 212.6 / 6.2, about 34.3, so the size becomes 34. The length is counted in
    // bytes, so accented letters count more than once.
    if (!label.empty())
        fontSize = std::min(fontSize, (size.x - left - 16.0f) / (0.62f * static_cast<float>(label.size())));
    // The floor of 18 wins over the fit, so a very long label runs past its box on one line rather
    // than becoming unreadable.
    Text& t = UI::CreateText(face.gameObject(), "Text", label, static_cast<int>(std::max(18.0f, fontSize)),
                             Color::white(), TextAnchor::MiddleCenter);
    t.fontStyle = FontStyle::Bold;
    t.horizontalOverflow = HorizontalWrapMode::Overflow;
    t.rectTransform().Stretch(left, 8, 0, 0);

    // Squash while pressed, spring back on release.
    Transform* tr = &go.transform();
    // The scaled transform is the outer object's, so shadow, face, icon and label squash together.
    // OutBack overshoots full size a little before settling.
    b.onPointerDown += [tr] { Tweens::ScaleTo(*tr, {0.92f, 0.88f, 1}, 0.06f)->SetEase(Ease::OutQuad); };
    b.onPointerUp += [tr] { Tweens::ScaleTo(*tr, {1, 1, 1}, 0.18f)->SetEase(Ease::OutBack); };
    return b;
}

// Child 0 must be the face, so nothing may be inserted before it. Both lookups are dereferenced
// unchecked: pass only buttons made by IconButton.
Text& ButtonLabel(Button& button) {
    return *button.gameObject().transform().GetChild(0).gameObject().GetComponentInChildren<Text>(true);
}

Image& PopupCard(GameObject& parent, const std::string& name, Vector2 size) {
    Image& panel = UI::CreatePanel(parent, name, Dim);
    // The shadow is created before the card so that the card is drawn over it, leaving 10 units
    // visible below.
    Image& shadow = UI::CreateImage(panel.gameObject(), "Shadow", Color(0, 0, 0, 0.35f), {0, -10}, size,
                                    UI::RoundedSprite());
    shadow.type = Image::Type::Sliced;
    shadow.raycastTarget = false;
    Image& card = UI::CreateImage(panel.gameObject(), "Card", Card, {}, size, UI::RoundedSprite());
    card.type = Image::Type::Sliced;
    return card;
}

Text& Title(GameObject& parent, const std::string& name, const std::string& text, Vector2 position,
            Vector2 size, int fontSize, Color color) {
    Text& t = UI::CreateText(parent, name, text, fontSize, color, TextAnchor::MiddleCenter, position, size);
    t.fontStyle = FontStyle::Bold;
    return t;
}

Text& Body(GameObject& parent, const std::string& name, const std::string& text, Vector2 position,
           Vector2 size, int fontSize, Color color, TextAnchor anchor) {
    return UI::CreateText(parent, name, text, fontSize, color, anchor, position, size);
}

Text& CashBadge(GameObject& parent, const std::string& name, Vector2 position) {
    Image& pill = UI::CreateImage(parent, name, Color(0.06f, 0.08f, 0.16f, 0.72f), position, {250, 64},
                                  UI::RoundedSprite());
    pill.type = Image::Type::Sliced;
    // With both anchors in the top right corner, the position counts from there, so negative
    // values move the badge into the screen.
    RectTransform::Of(pill.gameObject()).SetAnchors({1, 1}, {1, 1});
    if (auto coin = Icon("coin")) {
        Image& c = UI::CreateImage(pill.gameObject(), "Coin", Reward, {-92, 0}, {48, 48}, coin);
        c.raycastTarget = false;
    }
    // The text box spans -56 to 104 and the coin ends at -68. Left alignment lets a growing number
    // extend away from the coin.
    Text& t = UI::CreateText(pill.gameObject(), "Text", "0", 36, Reward, TextAnchor::MiddleLeft, {24, 0},
                             {160, 56});
    t.fontStyle = FontStyle::Bold;
    return t;
}

}  // namespace qv::ScreenStyle
