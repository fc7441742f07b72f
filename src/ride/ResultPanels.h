#pragma once
// What the two result panels share: the button sound, the next button's entrance, the double-reward pulse
// and the rewarded-video callbacks, which pay whichever panel of the current scene is alive.
#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/Tween.h"

namespace qv {
class PluginManager;

namespace ResultPanels {
void ButtonSound();
PluginManager* Plugin();
// Shows the next button and scales it to full size over 0.5 s, ease-out-back.
void PlayButtonOn(const Ref<GameObject>& button);
// A looping punch of the button's scale by 0.2 in x and y, 1 s per cycle.
TweenPtr PunchAnims(const Ref<GameObject>& button);
void StopPulse(TweenPtr& pulse, const Ref<GameObject>& button);
void SetInteractable(const Ref<GameObject>& button, bool on);
// The rewarded-video callbacks of the double-reward and free-cash buttons.
void DoubleRewardCallback(bool watched);
void FreeCashCallback(bool watched);
void ShowRewardedVideo(void (*callback)(bool));
void Like(const char* offlineToast);
// Refreshes the menu's balance after free cash; the menu installs it while it lives.
inline std::function<void()> MenuHandlerCashUpdate;
}  // namespace ResultPanels
}  // namespace qv
