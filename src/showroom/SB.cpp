/*
 * Opens a social page, pays for it once and then removes its button. The stored flag under the
 * page's key ties the steps together: Click sets it, Start uses it to hide what was followed
 * earlier, and HideGroups uses it to hide a group when both of its pages are done.
 */
#include "showroom/SB.h"

#include "economy/CostsManager.h"
#include "platform/core/Application.h"
#include "platform/net/Reachability.h"
#include "platform/storage/PlayerPrefs.h"
#include "plugin/core/PluginManager.h"
#include "showroom/ThirdPersonController.h"
#include "showroom/TypedText.h"

using namespace qv;

namespace {
bool Followed(int n) {
    return PlayerPrefs::GetInt(SB::Keys[n]) == 1;
}
}  // namespace

void SB::Start() {
    if (First && Followed(0) && Followed(3)) First->SetActive(false);
    if (Second && Followed(2) && Followed(1)) Second->SetActive(false);
    for (int n = 0; n < 4 && n < static_cast<int>(SocialButtons.size()); ++n)
        if (auto* b = SocialButtons[n].get()) b->SetActive(!Followed(n));
}

void SB::Click(int N) {
    // Must come first, since N indexes Pages and Keys below.
    if (N < 0 || N > 3) return;
    if (Reachability::Current() == NetworkReachability::NotReachable) return;
    if (!Pages[N].empty()) Application::OpenURL(Pages[N]);
    // A page already followed pays nothing: neither a second press before the button hides nor a stale
    // button pays twice.
    if (Followed(N)) return;
    // The flag and the cash are settled at once and only the visible part waits a second, so the
    // payment does not depend on the delayed step running.
    PlayerPrefs::SetInt(Keys[N], 1);
    CostsManager::AddCash(Reward);
    Invoke("DelayedStep" + std::to_string(N), 1.0f, [this, N] { DelayedStep(N); });
}

void SB::DelayedStep(int N) {
    if (auto* pm = PluginManager::Instance.get()) pm->ShowToast(CashAddedText(1000));
    if (N < static_cast<int>(SocialButtons.size()))
        if (auto* b = SocialButtons[N].get()) b->SetActive(false);
    if (auto* c = ThirdPersonController::instance.get()) c->CashUpdate();
    HideGroups(N);
}

// Looks only at the group that holds button N. Following page 0 alone leaves First visible; it
// goes once page 3 is followed as well.
void SB::HideGroups(int N) {
    if ((N == 0 || N == 3) && First && Followed(0) && Followed(3)) First->SetActive(false);
    if ((N == 1 || N == 2) && Second && Followed(2) && Followed(1)) Second->SetActive(false);
}
