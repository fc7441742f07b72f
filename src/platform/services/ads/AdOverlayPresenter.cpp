/*
 * Draws the desktop ad network's banners and full-screen ads on a canvas of its own. Awake builds
 * the canvas, an empty banner layer and a hidden full-screen panel. After that each Update
 * advances the network's clock and Redraw makes the widgets match the state it reports, so the
 * network decides what is shown and this class keeps only widgets and cached sprites. Pause and
 * focus changes go to AppStateEventNotifier.
 */
#include "platform/services/ads/AdOverlayPresenter.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/services/ads/AppStateEventNotifier.h"
#include "platform/services/ads/DesktopAdNetwork.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace qv::ads {

void AdOverlayPresenter::Awake() {
    GameObject& root = gameObject();
    RectTransform::Of(root);
    Canvas* canvas = root.GetComponent<Canvas>();
    if (!canvas) canvas = &root.AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas->scaleFactor = 1.0f;  // ads are laid out in pixels (1 dp = 1 px on the desktop)
    canvas_ = canvas;

    bannerLayer_ = &UI::CreateStretched(root, "Banners").gameObject();

    GameObject& panel = UI::CreatePanel(root, "FullScreenAd", Color(0, 0, 0, 1)).gameObject();
    Image& creative = UI::CreateImage(panel, "Creative");
    RectTransform::Of(creative.gameObject()).Stretch();
    creative.preserveAspect = true;
    creative.raycastTarget = false;
    creative_ = &creative;

    Button& close = UI::CreateButton(panel, "CloseButton", "X", {-44, -44}, {64, 64}, Color(1, 1, 1, 0.9f));
    RectTransform& closeRect = RectTransform::Of(close.gameObject());
    closeRect.SetAnchors({1, 1}, {1, 1});
    // The click goes to the network and leaves the panel alone; Redraw hides it once no
    // full-screen ad is reported. The handler captures nothing, so it does not depend on this
    // object's lifetime.
    close.onClick += [] { DesktopAdNetwork::Instance().PressClose(); };
    close_ = &close;

    Text& countdown = UI::CreateText(panel, "Countdown", "", 28, Color::white(), TextAnchor::MiddleLeft,
                                     {190, -44}, {340, 50});
    RectTransform::Of(countdown.gameObject()).SetAnchors({0, 1}, {0, 1});
    countdown_ = &countdown;

    Text& label = UI::CreateText(panel, "AdLabel", "Test Ad", 22, Color(1, 0.85f, 0.2f),
                                 TextAnchor::MiddleCenter, {0, 30}, {200, 40});
    RectTransform::Of(label.gameObject()).SetAnchors({0.5f, 0}, {0.5f, 0});
    // Stays hidden until Redraw finds a full-screen ad.
    panel.SetActive(false);
    fullScreen_ = &panel;
}

void AdOverlayPresenter::Update() {
    // Unscaled time keeps ad countdowns running while the game's time scale is 0. Advancing before
    // Redraw lets this frame show the new state.
    DesktopAdNetwork::Instance().AdvanceTime(Time::unscaledDeltaTime);
    Redraw();
}

void AdOverlayPresenter::OnApplicationPause(bool paused) {
    // Each callback brings one of the two flags but Report takes both, so the last value of each
    // is remembered.
    paused_ = paused;
    AppStateEventNotifier::Report(paused_, focused_);
}

void AdOverlayPresenter::OnApplicationFocus(bool focused) {
    focused_ = focused;
    AppStateEventNotifier::Report(paused_, focused_);
}

// Counts banners whose own object is active, skipping references that have become null.
int AdOverlayPresenter::visibleBannerCount() const {
    int n = 0;
    for (auto& [id, image] : banners_)
        if (image && image->gameObject().activeSelf()) ++n;
    return n;
}

// Redraw asks for the full-screen creative every frame, so results are cached by name. A creative
// that is missing or unreadable is cached as null too, which avoids a file lookup per frame but
// means a file added later is not picked up.
std::shared_ptr<Sprite> AdOverlayPresenter::SpriteFor(const std::string& creative) {
    auto it = sprites_.find(creative);
    if (it != sprites_.end()) return it->second;
    std::shared_ptr<Sprite> sprite;
    if (auto path = Resources::Find(creative))
        sprite = Sprite::FromTexture(Texture::FromFile(path->string()));
    sprites_[creative] = sprite;
    return sprite;
}

void AdOverlayPresenter::Redraw() {
    auto& net = DesktopAdNetwork::Instance();
    // Set every frame so that full-width banners follow a resized window.
    AdSize::FullWidth = Screen::width;

    auto shown = net.CurrentFullScreen();
    // The canvas is modal exactly while a full-screen ad is shown; banners alone leave it
    // non-modal.
    if (canvas_) canvas_->modal = shown.has_value();
    if (fullScreen_) {
        if (fullScreen_->activeSelf() != shown.has_value()) fullScreen_->SetActive(shown.has_value());
        if (shown) {
            creative_->sprite = SpriteFor(shown->creative);
            if (shown->format == AdFormat::Rewarded) {
                // Rounding up keeps the count from showing 0 while time remains: 4.2 seconds reads
                // as 5, and 0.3 as 1.
                countdown_->text =
                    shown->rewardEarned
                        ? "Reward earned"
                        : "Reward in " + std::to_string(static_cast<int>(std::ceil(shown->rewardRemaining))) +
                              " s";
            } else {
                // Clears text left by an earlier rewarded ad, since the same panel serves the
                // other formats.
                countdown_->text = "";
            }
        }
    }

    // Banners: one image per banner of the network that is loaded and visible.
    auto list = net.Banners();
    // Removes images whose banner id the network no longer lists. Erasing returns the next
    // iterator, so the loop advances by hand in the other branch.
    for (auto it = banners_.begin(); it != banners_.end();) {
        bool keep = false;
        for (auto& b : list)
            if (b.id == it->first) keep = true;
        if (!keep) {
            if (it->second) Destroy(it->second->gameObject());
            it = banners_.erase(it);
        } else {
            ++it;
        }
    }
    if (!bannerLayer_) return;
    for (auto& b : list) {
        // Indexing inserts an empty reference for a new id, so the check below covers both a new
        // banner and one whose image has been destroyed, and builds the image again.
        Ref<Image>& image = banners_[b.id];
        if (!image) {
            // Size, creative and position are read only when the image is created; for an existing
            // id just the visibility is followed.
            image = &UI::CreateImage(*bannerLayer_, "Banner" + std::to_string(b.id), Color::white(), {},
                                     {static_cast<float>(b.size.width), static_cast<float>(b.size.height)},
                                     SpriteFor(b.creative));
            image->raycastTarget = false;
            RectTransform& rt = RectTransform::Of(image->gameObject());
            Vector2 anchor{0.5f, 0.5f};
            switch (b.position) {
                case AdPosition::Top:
                    anchor = {0.5f, 1};
                    break;
                case AdPosition::Bottom:
                    anchor = {0.5f, 0};
                    break;
                case AdPosition::TopLeft:
                    anchor = {0, 1};
                    break;
                case AdPosition::TopRight:
                    anchor = {1, 1};
                    break;
                case AdPosition::BottomLeft:
                    anchor = {0, 0};
                    break;
                case AdPosition::BottomRight:
                    anchor = {1, 0};
                    break;
                case AdPosition::Center:
                    break;
            }
            rt.SetAnchors(anchor, anchor);
            // With the pivot equal to the anchor, a zero offset sets the banner flush against its
            // edge or corner. On a layer 1280 pixels wide, a Bottom banner 320 wide spans 480 to
            // 800 and rests on the lower edge.
            rt.pivot = anchor;
            rt.anchoredPosition = {};
        }
        // A banner still loading already has its image, kept inactive until the network reports it
        // loaded and visible.
        bool visible = b.loaded && b.visible;
        if (image->gameObject().activeSelf() != visible) image->gameObject().SetActive(visible);
    }
}

}  // namespace qv::ads
