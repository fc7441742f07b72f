/*
 * Drives three separate rating prompts. For the star prompt, RatePopHandler decides whether to
 * open it, each star's OnClickRate passes its press to the RatePopUp_Vorlint instance, and that
 * lights the stars and offers either the thank-you or the rate button. Pressing either of those
 * sets isRated in the game record, which ShowRatePopUp tests before opening the prompt again.
 */
#include "showroom/Rate.h"

#include <algorithm>
#include <charconv>

#include "platform/core/Application.h"
#include "platform/core/Transform.h"
#include "platform/core/Tween.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Button.h"
#include "plugin/core/GameDataHandler.h"
#include "plugin/core/LanguageSeam.h"
#include "plugin/core/PluginManager.h"
#include "plugin/core/ServerDataHandler.h"
#include "ride/LevelCompleteHandler.h"
#include "showroom/GameSound.h"
#include "showroom/MenuHandler.h"

using namespace qv;

namespace {
void SetActive(const Ref<GameObject>& go, bool on) {
    if (auto* g = go.get()) g->SetActive(on);
}
void Report(const char* event) {
    if (auto* pm = PluginManager::Instance.get()) pm->SetReachedPage(event);
}
}  // namespace

void Rate::OnEnable() {
    MenuHandler::SetLanguagePopUp(false);
    PopIn(anims);
}
void Rate::OnDisable() {
    MenuHandler::SetLanguagePopUp(true);
}
void Rate::OnFeedBackYesClick() {
    SetActive(FinalRate, true);
}
void Rate::OnFeedBackNo() {
    gameObject().SetActive(false);
}
void Rate::Close() {
    // The third child keeps its own active state while the panel is hidden, so without this step
    // it would still be showing at the next opening. GetChild(2) needs three children, hence the
    // count.
    if (transform().childCount() > 2) transform().GetChild(2).gameObject().SetActive(false);
    gameObject().SetActive(false);
}
void Rate::RateUsYes() {
    if (auto* pm = PluginManager::Instance.get()) pm->RateUS();
    Close();
}
void Rate::RateUsNotNow() {
    Close();
}

void RateNShare::RateClick() {
    if (auto* pm = PluginManager::Instance.get()) pm->RateUS();
    // Without a connection the panel stays open and the level-complete cash is not refreshed,
    // though RateUS has already been called.
    if (Reachability::Current() == NetworkReachability::NotReachable) return;
    if (auto* lc = LevelCompleteHandler::instance.get()) lc->UpdateLCTotalCash();
    gameObject().SetActive(false);
}
void RateNShare::RateClose() {
    gameObject().SetActive(false);
}
void RateNShare::ShareClose() {
    gameObject().SetActive(false);
}

void RatePopHandler::Awake() {
    Instance = this;
}

// Opens the prompt only if the server rule is enabled, levelNumber is in its list and the player
// is not yet marked as rated. With a list of 3 and 7, for instance, a count of 5 opens nothing.
// Missing server data or a missing game record also means no prompt.
void RatePopHandler::ShowRatePopUp(int levelNumber) {
    auto* data = ServerDataHandler::Instance.get();
    if (!data) return;
    const auto& rule = data->BaseData.RatePopUp;
    if (!rule.isEnabled) return;
    if (std::find(rule.levelNumbers.begin(), rule.levelNumbers.end(), levelNumber) == rule.levelNumbers.end())
        return;
    auto* record = GameDataHandler::Instance.get();
    if (!record || !record->GameData || record->GameData->isRated) return;
    SetActive(RatePopObj, true);
}

void RatePopUp_Vorlint::Awake() {
    Instance = this;
}

// Starts each opening with no star chosen; the first child of a star is its lit mark.
void RatePopUp_Vorlint::OnEnable() {
    auto* data = ServerDataHandler::Instance.get();
    SetActive(LaterButton, data && data->BaseData.RatePopUp.isNotNowButton);
    for (auto& s : Stars)
        if (auto* star = s.get(); star && star->transform().childCount() > 0)
            star->transform().GetChild(0).gameObject().SetActive(false);
    selectedStars = 0;
}

// Turns the star's zero-based name into a count and picks the button from it. A star named "2"
// gives 3, which lights the first three stars and offers the thank-you; "3" gives 4 and offers the
// rate button.
void RatePopUp_Vorlint::OnStarClicked(GameObject& star) {
    int position = 0;
    const std::string& n = star.name;
    // If the name does not begin with a number, position stays 0 and the press counts as one star.
    std::from_chars(n.data(), n.data() + n.size(), position);
    selectedStars = position + 1;
    if (selectedStars < 4)
        EnableThankYou();
    else
        EnableRate();
    // Goes through all the stars, not just the chosen ones, so that lowering the choice also puts
    // out the higher ones.
    for (size_t i = 0; i < Stars.size(); ++i)
        if (auto* s = Stars[i].get(); s && s->transform().childCount() > 0)
            s->transform().GetChild(0).gameObject().SetActive(static_cast<int>(i) < selectedStars);
}

namespace {
void SetRated() {
    if (auto* record = GameDataHandler::Instance.get(); record && record->GameData)
        record->GameData->isRated = true;
}
}  // namespace

void RatePopUp_Vorlint::RateButtonClicked(GameObject& obj) {
    obj.SetActive(false);
    // Marked on the press itself, whatever the player then does on the store page.
    SetRated();
    Report("New_RatePop_Rate_Button_Clicked");
    Application::OpenURL("market://details?id=" + Application::identifier);
}

void RatePopUp_Vorlint::ThankYouButtonClicked(GameObject& obj) {
    obj.SetActive(false);
    SetRated();
    if (auto* pm = PluginManager::Instance.get())
        pm->ShowToast(LanguageSeam::GetCurrentLanguageText("Thank You for Your Feedback"));
    Report("New_RatePop_Thankyou_Button_Clicked");
}

// Leaves isRated alone, so the prompt can return at a later start whose count is in the list.
void RatePopUp_Vorlint::CloseButton(GameObject& obj) {
    obj.SetActive(false);
    Report("New_RatePop_later_Button_Clicked");
}

// This and EnableRate each hide the other's button, so changing from five stars to two swaps them.
void RatePopUp_Vorlint::EnableThankYou() {
    SetActive(RateButton, false);
    SetActive(ThankYouButton, true);
}
void RatePopUp_Vorlint::EnableRate() {
    SetActive(ThankYouButton, false);
    SetActive(RateButton, true);
}

void OnClickRate::Start() {
    auto* button = GetComponent<Button>();
    if (!button) return;
    // The handler keeps a Ref to the star and looks up the prompt at press time, so it can find
    // either of them gone and do nothing. It also does not matter whether the prompt wakes before
    // or after this Start.
    Ref<GameObject> self = &gameObject();
    button->onClick += [self] {
        auto* star = self.get();
        auto* prompt = RatePopUp_Vorlint::Instance.get();
        if (star && prompt) prompt->OnStarClicked(*star);
    };
}

void MenuCharaExpr::UWillBePaid() {
    GameSound::Expression(3);
}
void MenuCharaExpr::Huhuhu() {
    GameSound::Expression(1);
}
