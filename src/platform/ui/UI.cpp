/*
 * Builds ready-made controls out of game objects and components. Apart from the canvas root, each
 * object comes from Child and is placed by CreateRect or CreateStretched; the other builders add
 * components, nest images and texts inside, and link the parts through the control's references.
 * The two shape sprites are drawn in code on first use and then shared by the controls that ask
 * for them.
 */
#include "platform/ui/UI.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace qv::UI {
namespace {
// The new object joins its parent's scene. RectTransform::Of is called for its effect here: it
// gives the object the rectangle that the builders then fill in.
GameObject& Child(GameObject& parent, const std::string& name) {
    GameObject& go = parent.scene().CreateGameObject(name);
    go.transform().SetParent(&parent.transform(), false);
    go.layer = 5;  // the user-interface layer
    RectTransform::Of(go);
    return go;
}

// Draws a white square with rounded corners and a soft edge. Each pixel is measured from the
// nearest point of an inner square, inset by the radius; where that inner square shrinks to a
// point, the shape is a circle. The radius must not exceed half the size, or the bounds given to
// std::clamp would cross.
std::shared_ptr<Sprite> MakeShape(int size, float cornerRadius) {
    auto tex = std::make_shared<Texture>(size, size, Color(1, 1, 1, 0));
    tex->mipmaps = false;
    tex->wrapMode = TextureWrapMode::Clamp;
    float r = cornerRadius;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distances are taken from the pixel's centre, which keeps the shape symmetrical.
            float px = x + 0.5f, py = y + 0.5f;
            float cx = std::clamp(px, r, size - r), cy = std::clamp(py, r, size - r);
            float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
            // The edge fades over one pixel: with r = 14, a distance of 13 gives 1, 14 gives 0.5
            // and 14.5 gives 0.
            float a = Mathf::Clamp01(r - d + 0.5f);
            tex->SetPixel(x, y, Color(1, 1, 1, a));
        }
    tex->Apply();
    return Sprite::FromTexture(tex);
}
}  // namespace

std::shared_ptr<Sprite> CircleSprite() {
    // A radius of half the size makes the circle.
    static std::shared_ptr<Sprite> s = MakeShape(128, 64);
    return s;
}

std::shared_ptr<Sprite> RoundedSprite() {
    static std::shared_ptr<Sprite> s = [] {
        auto sp = MakeShape(64, 14);
        // The border of 16 takes in the whole 14-pixel corner, so the part that stretches starts
        // beyond the curve; 64 - 2 * 16 leaves 32 pixels in the middle.
        sp->border = {16, 16, 16, 16};
        return sp;
    }();
    return s;
}

namespace {
// Images on the rounded sprite are sliced, so their corners stay round at any size.
Image& Sliced(Image& img) {
    // Compares pointers, so only this shared sprite switches the type; another sprite with a
    // border leaves the image as it was.
    if (img.sprite == RoundedSprite()) img.type = Image::Type::Sliced;
    return img;
}
}  // namespace

Canvas& CreateCanvas(Scene& scene, const std::string& name, int sortingOrder, Vector2 referenceResolution) {
    GameObject& go = scene.CreateGameObject(name);
    go.layer = 5;
    RectTransform::Of(go);
    Canvas& c = go.AddComponent<Canvas>();
    c.sortingOrder = sortingOrder;
    c.referenceResolution = referenceResolution;
    return c;
}

RectTransform& CreateRect(GameObject& parent, const std::string& name, Vector2 anchoredPosition, Vector2 size,
                          Vector2 anchorMin, Vector2 anchorMax) {
    RectTransform& rt = RectTransform::Of(Child(parent, name));
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.anchoredPosition = anchoredPosition;
    rt.sizeDelta = size;
    return rt;
}

RectTransform& CreateStretched(GameObject& parent, const std::string& name) {
    RectTransform& rt = RectTransform::Of(Child(parent, name));
    rt.Stretch();
    return rt;
}

Image& CreateImage(GameObject& parent, const std::string& name, Color color, Vector2 anchoredPosition,
                   Vector2 size, std::shared_ptr<Sprite> sprite) {
    RectTransform& rt = CreateRect(parent, name, anchoredPosition, size);
    Image& img = rt.gameObject().AddComponent<Image>();
    img.color = color;
    img.sprite = std::move(sprite);
    return Sliced(img);
}

// The image gets no sprite, so the colour alone fills the parent's rectangle.
Image& CreatePanel(GameObject& parent, const std::string& name, Color color) {
    RectTransform& rt = CreateStretched(parent, name);
    Image& img = rt.gameObject().AddComponent<Image>();
    img.color = color;
    return img;
}

RawImage& CreateRawImage(GameObject& parent, const std::string& name, std::shared_ptr<Texture> texture,
                         Vector2 anchoredPosition, Vector2 size) {
    RectTransform& rt = CreateRect(parent, name, anchoredPosition, size);
    RawImage& img = rt.gameObject().AddComponent<RawImage>();
    img.texture = std::move(texture);
    return img;
}

Text& CreateText(GameObject& parent, const std::string& name, const std::string& text, int fontSize,
                 Color color, TextAnchor alignment, Vector2 anchoredPosition, Vector2 size) {
    RectTransform& rt = CreateRect(parent, name, anchoredPosition, size);
    Text& t = rt.gameObject().AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = alignment;
    return t;
}

Button& CreateButton(GameObject& parent, const std::string& name, const std::string& label,
                     Vector2 anchoredPosition, Vector2 size, Color color) {
    // The Button sits on the same object as its background image, which is also the graphic it
    // acts on.
    Image& img = CreateImage(parent, name, color, anchoredPosition, size, RoundedSprite());
    Button& b = img.gameObject().AddComponent<Button>();
    b.targetGraphic.reset(&img);
    // The text scales with the button up to a limit: a height of 60 gives size 27, while 90 would
    // give 40.5 and is held at 32.
    Text& t = CreateText(img.gameObject(), "Text", label, static_cast<int>(std::min(32.0f, size.y * 0.45f)),
                         Color(0.12f, 0.12f, 0.14f), TextAnchor::MiddleCenter);
    t.rectTransform().Stretch(8, 8, 0, 0);
    return b;
}

Toggle& CreateToggle(GameObject& parent, const std::string& name, const std::string& label, bool isOn,
                     Vector2 anchoredPosition, Vector2 size) {
    RectTransform& rt = CreateRect(parent, name, anchoredPosition, size);
    GameObject& go = rt.gameObject();
    // The box is a square as high as the row. For a height of 40, its centre lies 20 from the left
    // edge, the checkmark is 24 wide and the label starts at 50.
    float box = size.y;
    Image& bg = CreateImage(go, "Background", Color::white(), {box / 2, 0}, {box, box}, RoundedSprite());
    // CreateImage anchors to the parent's centre; moving both anchors to the middle of the left
    // side makes the {box / 2, 0} offset count from there.
    bg.rectTransform().anchorMin = bg.rectTransform().anchorMax = {0, 0.5f};
    Image& check = CreateImage(bg.gameObject(), "Checkmark", Color(0.15f, 0.55f, 0.25f), {},
                               {box * 0.6f, box * 0.6f}, RoundedSprite());
    Text& t = CreateText(go, "Label", label, static_cast<int>(box * 0.55f), Color(0.1f, 0.1f, 0.1f),
                         TextAnchor::MiddleLeft);
    t.rectTransform().Stretch(box + 10, 0, 0, 0);
    Toggle& tg = go.AddComponent<Toggle>();
    tg.targetGraphic.reset(&bg);
    tg.graphic.reset(&check);
    // Must follow the link to the checkmark, because this call shows or hides it. No event is
    // raised for the starting state.
    tg.SetIsOnWithoutNotify(isOn);
    // The whole row takes the tap.
    Image& hit = go.AddComponent<Image>();
    // Fully clear, so the row looks unchanged.
    hit.color = Color(1, 1, 1, 0);
    return tg;
}

Dropdown& CreateDropdown(GameObject& parent, const std::string& name, const std::vector<std::string>& options,
                         Vector2 anchoredPosition, Vector2 size) {
    Image& img = CreateImage(parent, name, Color::white(), anchoredPosition, size, RoundedSprite());
    Dropdown& d = img.gameObject().AddComponent<Dropdown>();
    d.targetGraphic.reset(&img);
    d.itemHeight = size.y;
    Text& label = CreateText(img.gameObject(), "Label", "", static_cast<int>(size.y * 0.45f),
                             Color(0.1f, 0.1f, 0.1f), TextAnchor::MiddleLeft);
    // The right inset equals the arrow's width, so a long caption does not run under it.
    label.rectTransform().Stretch(12, size.y, 0, 0);
    Text& arrow = CreateText(img.gameObject(), "Arrow", "\xE2\x96\xBC", static_cast<int>(size.y * 0.4f),
                             Color(0.3f, 0.3f, 0.3f), TextAnchor::MiddleCenter);
    RectTransform& art = arrow.rectTransform();
    // Puts the arrow in a square at the right end: for a height of 44, it is 44 by 44 with its
    // centre 22 in from the edge.
    art.anchorMin = art.anchorMax = {1, 0.5f};
    art.sizeDelta = {size.y, size.y};
    art.anchoredPosition = {-size.y / 2, 0};
    d.captionText.reset(&label);
    d.AddOptions(options);
    return d;
}

ScrollRect& CreateScrollView(GameObject& parent, const std::string& name, Vector2 anchoredPosition,
                             Vector2 size, bool horizontal, bool vertical) {
    // Nests three levels: the background holds the ScrollRect, the viewport clips, and the content
    // is what moves. Callers add their items to the content, not to the returned object, or they
    // would be neither clipped nor scrolled.
    Image& bg = CreateImage(parent, name, Color(1, 1, 1, 0.6f), anchoredPosition, size);
    GameObject& go = bg.gameObject();
    RectTransform& viewport = CreateStretched(go, "Viewport");
    viewport.gameObject().AddComponent<RectMask2D>();
    Image& vpHit = viewport.gameObject().AddComponent<Image>();
    // Invisible, but it gives the viewport a surface to hit between the items, like the clear
    // image in CreateToggle.
    vpHit.color = Color(1, 1, 1, 0);
    RectTransform& content = CreateRect(viewport.gameObject(), "Content", {}, size, {0, 1}, {0, 1});
    // Anchor and pivot share the top left corner, so content that grows extends right and down
    // while its start stays in place.
    content.pivot = {0, 1};
    // Without sideways scrolling the content spans the viewport's width: the anchors reach both
    // sides and the extra width is 0. Its height starts as the view's own.
    if (!horizontal) {
        content.anchorMax = {1, 1};
        content.sizeDelta = {0, size.y};
    }
    ScrollRect& sr = go.AddComponent<ScrollRect>();
    sr.content.reset(&content);
    sr.viewport.reset(&viewport);
    sr.horizontal = horizontal;
    sr.vertical = vertical;
    return sr;
}

Joystick& CreateJoystick(GameObject& parent, const std::string& name, Vector2 anchoredPosition,
                         Vector2 size) {
    Image& base =
        CreateImage(parent, name, Color(0.1f, 0.12f, 0.18f, 0.35f), anchoredPosition, size, CircleSprite());
    Image& handle =
        CreateImage(base.gameObject(), "Handle", Color(1, 1, 1, 0.9f), {}, size * 0.45f, CircleSprite());
    // Pointers pass through the handle to the base, which carries the Joystick, so a press on the
    // handle works as well.
    handle.raycastTarget = false;
    Joystick& j = base.gameObject().AddComponent<Joystick>();
    j.handle.reset(&handle.rectTransform());
    j.handleRange = 0.55f;
    return j;
}

}  // namespace qv::UI
