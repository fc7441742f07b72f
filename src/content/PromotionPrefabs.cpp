/*
 * Builds the promotion UI for a menu scene: object trees whose buttons call into handler
 * components, which get pointers to the panels, pictures and texts they control. The two canvas
 * builders put their handler on the canvas root and hide only the panel or icon below it, so the
 * handler stays active while its UI is out of sight. The slider creates its pages itself through
 * the SliderPage function it is given. AddPromotionToMenu puts the three pieces together and asks
 * for the icon last.
 */
#include "content/PromotionPrefabs.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/video/VideoPlayer.h"
#include "plugin/promotion/GifAdShowingHandler.h"
#include "plugin/promotion/MenuAdHandler_Vorlint.h"
#include "plugin/promotion/SliderMenuAdHandler.h"
#include "plugin/promotion/SliderView_Item_vorlint.h"
#include "plugin/promotion/SliderView_Vorlint.h"

namespace qv {
namespace {
const Color kInk = Color::FromRGBA8(30, 36, 58);
const Color kGold = Color::FromRGBA8(255, 206, 84);
const Color kDim = Color(0, 0, 0, 0.82f);
// The dots are all created up front, so this fixes both their number and the width of their row.
constexpr int kMaxDots = 12;

// A dot for the pages not on show: the round sprite, faded.
std::shared_ptr<Sprite> FadedDot() {
    // Built on the first call and then shared by every unlit dot. The pixels are copied into a new
    // texture because the circle sprite is also used at full strength for the lit dot.
    static std::shared_ptr<Sprite> dot = [] {
        auto circle = UI::CircleSprite();
        const Texture& from = *circle->texture;
        auto faded = std::make_shared<Texture>(from.width(), from.height());
        auto& px = faded->pixels();
        px = from.pixels();
        // Every fourth byte from index 3 is a pixel's alpha, so the colour stays as it is: an
        // opaque 255 becomes 89.
        for (size_t i = 3; i < px.size(); i += 4) px[i] = static_cast<uint8_t>(px[i] * 0.35f);
        faded->Apply();
        return Sprite::FromTexture(faded);
    }();
    return dot;
}

// A round-cornered close button in a panel's top-right corner.
Button& CloseButton(GameObject& parent) {
    Button& close =
        UI::CreateButton(parent, "CloseButton", "X", {-70, -70}, {90, 90}, Color(0.95f, 0.3f, 0.3f));
    // With both anchors in the corner, the -70, -70 offset counts from there and the button keeps
    // its place at any panel size.
    RectTransform::Of(close.gameObject()).SetAnchors({1, 1}, {1, 1});
    return close;
}

// One slider page: the game's picture and a download button.
GameObject& SliderPage(GameObject& parent) {
    Image& page = UI::CreateImage(parent, "Page", Color::white(), {}, {1280, 720});
    page.preserveAspect = true;
    auto& item = page.gameObject().AddComponent<SliderView_Item_vorlint>();
    Button& download =
        UI::CreateButton(page.gameObject(), "DownloadButton", "Download", {0, 110}, {300, 90}, kGold);
    RectTransform::Of(download.gameObject()).SetAnchors({0.5f, 0}, {0.5f, 0});
    // The capture refers to the component itself, not to the local name, so it holds after this
    // function returns. The button is a child of the page that carries the component, so they
    // belong to one tree.
    download.onClick += [&item] { item.DownloadNow(); };
    return page.gameObject();
}
}  // namespace

// Builds the panel hidden and hands it to the handler, which is on the root and so can switch the
// panel on later. The caller gets the root, not the panel.
GameObject& MenuHouseAdPrefab(Scene& scene) {
    Canvas& canvas = UI::CreateCanvas(scene, "MenuAdCanvas", 500);
    GameObject& root = canvas.gameObject();
    auto& handler = root.AddComponent<MenuAdHandler_Vorlint>();
    // Carries on from the index kept in the settings, or starts at 0 when none is stored.
    handler.PresentAdIndex = Settings::GetInt("MenuAdHandler_Vorlint.PresentAdIndex", 0);
    handler.BaseScene = scene.name();

    Image& panel = UI::CreatePanel(root, "MenuAd", kDim);
    Image& picture = UI::CreateImage(panel.gameObject(), "Picture", Color::white());
    RectTransform::Of(picture.gameObject()).Stretch(60, 60, 40, 40);
    picture.preserveAspect = true;
    // The button is on the picture and not on the panel, so the dimmed border around the picture
    // is not part of the ad's click target.
    Button& click = picture.gameObject().AddComponent<Button>();
    click.onClick += [&handler] { handler.OnAdClick(); };
    Button& close = CloseButton(panel.gameObject());
    close.onClick += [&handler] { handler.Close(); };
    panel.gameObject().SetActive(false);

    handler.MenuAd = &panel.gameObject();
    handler.menuAd = &picture;
    return root;
}

// Makes two separately hidden parts under one root, the icon and the slider panel.
// SliderMenuAdHandler answers the icon, the close button and the dots, while SliderView_Vorlint
// answers the arrows and holds the pages.
GameObject& MoreGamesPrefab(Scene& scene) {
    Canvas& canvas = UI::CreateCanvas(scene, "MoreGamesCanvas", 400);
    GameObject& root = canvas.gameObject();
    auto& handler = root.AddComponent<SliderMenuAdHandler>();

    // The icon button, bottom right; its picture comes from the saved icon of a random game.
    Image& icon = UI::CreateImage(root, "MoreGamesIcon", Color::white(), {-110, 140}, {150, 150});
    RectTransform::Of(icon.gameObject()).SetAnchors({1, 0}, {1, 0});
    Button& iconButton = icon.gameObject().AddComponent<Button>();
    iconButton.onClick += [&handler] { handler.OnIconClick(); };
    // Sits just under the icon: the icon's lower edge is at -75, and a 36 high label centred at
    // -95 starts at -77.
    UI::CreateText(icon.gameObject(), "Label", "More Games", 24, Color::white(), TextAnchor::MiddleCenter,
                   {0, -95}, {200, 36});
    icon.gameObject().SetActive(false);

    // The slider panel: a clipped view with the row of pages, arrows, dots and a close button.
    Image& panel = UI::CreatePanel(root, "MoreGamesSlider", kDim);
    RectTransform& view = UI::CreateStretched(panel.gameObject(), "ScrollView");
    view.gameObject().AddComponent<RectMask2D>();
    // Anchored to the view's left edge over its full height, with no width yet. The pivot on the
    // left edge makes the row grow to the right when it is widened, so its start stays put.
    RectTransform& content = UI::CreateRect(view.gameObject(), "Content", {}, {0, 0}, {0, 0}, {0, 1});
    content.pivot = {0, 0.5f};
    auto& slider = view.gameObject().AddComponent<SliderView_Vorlint>();
    slider.Content = &content;
    slider.ScrollView = &view;
    slider.CanvasScaler = &canvas;
    // The function itself is stored, not a finished page; each call makes a new page under the
    // parent it is given.
    slider.ItemPrefab = SliderPage;
    slider.CheckedImage = UI::CircleSprite();
    slider.UnCheckedImage = FadedDot();

    Button& left = UI::CreateButton(panel.gameObject(), "LeftArrow", "<", {70, 0}, {100, 140}, kGold);
    RectTransform::Of(left.gameObject()).SetAnchors({0, 0.5f}, {0, 0.5f});
    left.onClick += [&slider] { slider.Arrow("Left"); };
    Button& right = UI::CreateButton(panel.gameObject(), "RightArrow", ">", {-70, 0}, {100, 140}, kGold);
    RectTransform::Of(right.gameObject()).SetAnchors({1, 0.5f}, {1, 0.5f});
    right.onClick += [&slider] { slider.Arrow("Right"); };
    Button& close = CloseButton(panel.gameObject());
    close.onClick += [&handler] { handler.OnSliderAdClose(); };
    slider.PageText = &UI::CreateText(panel.gameObject(), "PageText", "", 28, Color::white(),
                                      TextAnchor::MiddleCenter, {0, -50}, {200, 40});
    RectTransform::Of(slider.PageText->gameObject()).SetAnchors({0.5f, 1}, {0.5f, 1});

    RectTransform& dots =
        UI::CreateRect(panel.gameObject(), "Dots", {0, 24}, {40.0f * kMaxDots, 30}, {0.5f, 0}, {0.5f, 0});
    for (int k = 0; k < kMaxDots; ++k) {
        // Centres the row: with 12 dots the first is at -220 and the last at 220, 40 apart, inside
        // a rect 480 wide.
        Image& dot = UI::CreateImage(dots.gameObject(), "Dot" + std::to_string(k), Color::white(),
                                     {40.0f * static_cast<float>(k) - 20.0f * (kMaxDots - 1), 0}, {22, 22},
                                     FadedDot());
        // Dots start hidden and are added to the handler's list in order from left to right, so
        // list index k is the k-th dot on screen.
        dot.gameObject().SetActive(false);
        handler.Dots.emplace_back(&dot);
    }
    panel.gameObject().SetActive(false);

    handler.SliderMenuAd = &panel.gameObject();
    handler.SliderMenuAdIcon = &icon.gameObject();
    return root;
}

// Splits the box into a video board above and a name line below, both sized from `size`. At the
// default 320 x 220 the board is 300 x 164 and spans -64 to 100 in height, 10 below the top edge;
// the name spans -106 to -74, 10 below the board.
GameObject& VideoAdBoxPrefab(GameObject& parent, Vector2 position, Vector2 size) {
    Image& box = UI::CreateImage(parent, "VideoAdBox", kInk, position, size, UI::RoundedSprite());
    RectTransform& inner = UI::CreateStretched(box.gameObject(), "VideoAd");
    RawImage& board =
        UI::CreateRawImage(inner.gameObject(), "Board", nullptr, {0, 18}, {size.x - 20, size.y - 56});
    Text& name = UI::CreateText(inner.gameObject(), "GameName", "", 24, Color::white(),
                                TextAnchor::MiddleCenter, {0, -size.y / 2 + 20}, {size.x - 20, 32});
    auto& player = inner.gameObject().AddComponent<VideoPlayer>();
    auto& handler = inner.gameObject().AddComponent<GifAdShowingHandler>();
    handler.board = &board;
    handler.videoPlayer = &player;
    handler.GameName = &name;
    // The tap target is the whole box, margins and name line included, while the handler it calls
    // is on the inner object.
    Button& tap = box.gameObject().AddComponent<Button>();
    tap.onClick += [&handler] { handler.onClick(); };
    return box.gameObject();
}

void AddPromotionToMenu(Scene& scene) {
    MenuHouseAdPrefab(scene);
    Canvas& videoCanvas = UI::CreateCanvas(scene, "VideoAdCanvas", 300);
    GameObject& box = VideoAdBoxPrefab(videoCanvas.gameObject(), {-200, -40});
    // Moves the reference from the canvas centre to the middle of its right edge. With a 320 wide
    // box centred 200 in, 40 units stay free at the edge.
    RectTransform::Of(box).SetAnchors({1, 0.5f}, {1, 0.5f});
    GameObject& moreGames = MoreGamesPrefab(scene);
    if (auto* handler = moreGames.GetComponent<SliderMenuAdHandler>()) handler->ShowMenuAdIcon();
}

}  // namespace qv
