#pragma once
// The menu's more-games icon (one promoted game at random, gently pulsing) and the full-screen slider it
// opens. Only games that are not installed are offered; the files are those the house-ad loader keeps.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Tween.h"
#include "plugin/native/CallMethod.h"

namespace qv {

class GameObject;
class Image;

class SliderMenuAdHandler : public Component {
public:
    static inline Ref<SliderMenuAdHandler> Instance;

    Ref<GameObject> SliderMenuAd;      // the slider panel
    Ref<GameObject> SliderMenuAdIcon;  // the icon button; carries an Image
    int iconIndex = 0;
    std::vector<std::string> pkgs;
    std::vector<Ref<Image>> Dots;

    void Awake() override;
    void OnDestroy() override;

    // The saved set may be shown (see the availability rule in the source).
    static bool IsSetUsable();
    // The saved list of promoted packages (empty when there is none).
    static std::vector<std::string> SavedList();
    static bool IsInstalled(const std::string& pkg);

    void ShowMenuAdIcon();
    void ShowMenuAdSlider();
    void OnIconClick();
    void OnSliderAdClose();
    void ShowMoreGamesSideOff();

private:
    std::shared_ptr<CallMethod> backEntry_;
    Routine LoadIcon(Ref<GameObject> icon);
    TweenPtr pulse_;
};

}  // namespace qv
