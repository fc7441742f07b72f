#pragma once
// The ad network's presence in the game window: draws the full-screen ad on top of everything (with its
// close button and, for a rewarded video, the countdown to the reward), draws the visible banners at their
// sizes and positions, runs the countdown on real time (an ad plays on while the game is paused), and turns
// the engine's pause and focus callbacks into the SDK's app-state notifications.
#include <map>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace qv {
class Canvas;
class GameObject;
class Image;
class Text;
class Button;
class Sprite;
}  // namespace qv

namespace qv::ads {

class AdOverlayPresenter : public Component {
public:
    // Above every game canvas.
    static constexpr int kSortingOrder = 30000;

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

    // The objects drawn now (for tests and the automation driver).
    GameObject* fullScreenPanel() const { return fullScreen_.get(); }
    Button* closeButton() const { return close_.get(); }
    Text* countdownText() const { return countdown_.get(); }
    int visibleBannerCount() const;

private:
    void Redraw();
    std::shared_ptr<Sprite> SpriteFor(const std::string& creative);
    bool paused_ = false;
    bool focused_ = true;
    Ref<Canvas> canvas_;
    Ref<GameObject> fullScreen_;
    Ref<Image> creative_;
    Ref<Button> close_;
    Ref<Text> countdown_;
    Ref<GameObject> bannerLayer_;
    std::map<int, Ref<Image>> banners_;
    std::map<std::string, std::shared_ptr<Sprite>> sprites_;
};

}  // namespace qv::ads
