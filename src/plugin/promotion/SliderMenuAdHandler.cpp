/*
 * Offers the promoted games on the menu: one is drawn at random for a pulsing icon, and a click on
 * the icon opens the slider at that game. ShowMenuAdIcon checks the saved set, gathers the
 * packages that are not installed into pkgs and starts LoadIcon, which draws from pkgs and shows
 * nothing while it is empty. iconIndex carries the draw from LoadIcon to OnIconClick, which hands
 * it to the slider view as the page to show. Closing the slider runs LoadIcon again, so the icon
 * gets a fresh draw.
 */
#include "plugin/promotion/SliderMenuAdHandler.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "plugin/core/GameDataHandler.h"
#include "plugin/core/NativeBridge.h"
#include "plugin/core/PluginManager.h"
#include "plugin/core/ServerDataHandler.h"
#include "plugin/native/StackManager.h"
#include "plugin/promotion/HouseAdFiles.h"
#include "plugin/promotion/SliderView_Vorlint.h"

namespace qv {

void SliderMenuAdHandler::Awake() {
    Instance = this;
}

void SliderMenuAdHandler::OnDestroy() {
    // Only the registered component clears the pointer, so destroying an older one does not
    // unregister its successor.
    if (Instance == this) Instance.reset();
}

bool SliderMenuAdHandler::IsSetUsable() {
    auto* saved = GameDataHandler::Instance.get();
    if (!saved || !saved->GameData) return false;
    auto* pm = PluginManager::Instance.get();
    auto* data = ServerDataHandler::Instance.get();
    // A plug-in manager that does not exist yet counts as being offline, so the saved list
    // decides.
    const bool online = pm && pm->isInternetAvailable;
    // Online with the feature on: only the set of the configured version. Otherwise (offline, or the
    // feature switched off) any set saved earlier keeps being shown.
    if (online && data && data->CommonData.MiniMoreGames.isEnabled)
        return saved->GameData->miniMoregamesVersion == data->CommonData.MiniMoreGames.version;
    return !saved->GameData->miniMoregames.empty();
}

std::vector<std::string> SliderMenuAdHandler::SavedList() {
    auto* saved = GameDataHandler::Instance.get();
    if (!saved || !saved->GameData) return {};
    return saved->GameData->miniMoregames;
}

bool SliderMenuAdHandler::IsInstalled(const std::string& pkg) {
    auto* bridge = NativeBridge::Instance();
    return bridge && bridge->IsGameAlreadyInstalled(pkg);
}

void SliderMenuAdHandler::ShowMenuAdIcon() {
    if (!IsSetUsable()) return;
    // pkgs is kept between calls, and the search stops a repeated call from adding a package
    // twice.
    for (const std::string& pkg : SavedList())
        if (!IsInstalled(pkg) && std::find(pkgs.begin(), pkgs.end(), pkg) == pkgs.end()) pkgs.push_back(pkg);
    StartCoroutine(LoadIcon(SliderMenuAdIcon));
}

void SliderMenuAdHandler::ShowMenuAdSlider() {
    if (!IsSetUsable()) return;
    if (auto* panel = SliderMenuAd.get()) panel->SetActive(true);
}

Routine SliderMenuAdHandler::LoadIcon(Ref<GameObject> icon) {
    if (pkgs.empty()) co_return;
    iconIndex = Random::Range(0, static_cast<int>(pkgs.size()));
    const auto saved = SavedList();
    // Icon files are numbered by saved-list position, not by position in pkgs. With a, b, c saved
    // and a installed, pkgs holds b and c; a draw of 0 means b, whose icon has number 1.
    auto at = std::find(saved.begin(), saved.end(), pkgs[iconIndex]);
    if (at == saved.end()) co_return;
    const int i = static_cast<int>(at - saved.begin());
    // A local read, awaited a frame as the other pictures are.
    std::shared_ptr<Texture> texture = HouseAdFiles::LoadPicture(HouseAdFiles::SliderIcon(i));
    co_await NextFrame();
    // The icon is resolved after the awaited frame because it may have been destroyed meanwhile.
    auto* go = icon.get();
    if (!texture || !go) co_return;
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    if (auto* image = go->GetComponent<Image>())
        image->sprite =
            Sprite::Create(texture, Rect(0, 0, w, h), Vector2(std::floor(w / 2), std::floor(h / 2)));
    go->SetActive(true);
    // The icon's own motion: a slow pulse that draws the eye.
    if (!pulse_ || !pulse_->isActive()) {
        // The scale goes back to 1 first so that the endless yoyo swings between 1 and 1.12. A
        // pulse still active is kept, as a second one would drive the same scale.
        go->transform().SetLocalScale(Vector3::one());
        pulse_ = Tweens::ScaleTo(go->transform(), Vector3(1.12f, 1.12f, 1), 0.6f);
        pulse_->SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo).SetTarget(*go);
    }
}

void SliderMenuAdHandler::OnIconClick() {
    if (auto* panel = SliderMenuAd.get()) panel->SetActive(true);
    if (auto* view = SliderView_Vorlint::Instance.get()) view->ShowingItem = iconIndex;
    // The back key closes the slider while it is on top of the stack.
    Ref<SliderMenuAdHandler> self(this);
    // The stack entry can outlive this component, so the closure resolves a reference when it runs
    // instead of holding a plain pointer.
    if (auto* stack = StackManager::Current())
        stack->PushClose(backEntry_, [self] {
            if (auto* handler = self.get()) handler->OnSliderAdClose();
        });
}

void SliderMenuAdHandler::OnSliderAdClose() {
    if (auto* stack = StackManager::Current()) stack->PopTop();
    if (auto* panel = SliderMenuAd.get()) panel->SetActive(false);
    StartCoroutine(LoadIcon(SliderMenuAdIcon));
}

void SliderMenuAdHandler::ShowMoreGamesSideOff() {
    if (auto* icon = SliderMenuAdIcon.get()) icon->SetActive(false);
}

}  // namespace qv
