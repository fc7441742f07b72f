/*
 * Hands the game's requests to whatever serves them: the toast panel, the native bridge, a store
 * link, the hooks or analytics. No state is kept here; targets and configuration are looked up on
 * each call, and a lookup that is tested and finds nothing drops the request without a log entry.
 * The rate overloads form a chain: the one with a level number filters, then the plain one opens
 * the dialog.
 */
#include "plugin/core/Prompts.h"

#include <algorithm>

#include "platform/core/Application.h"
#include "plugin/core/AnalyticsSeam.h"
#include "plugin/core/BridgeHooks.h"
#include "plugin/core/GameDataAccess.h"
#include "plugin/core/NativeBridge.h"
#include "plugin/core/PluginManager.h"
#include "plugin/core/ServerDataHandler.h"
#include "plugin/core/ToastPopupScript.h"

namespace qv {

void Prompts::ShowToast(PluginManager& pm, const std::string& msg) {
    // toastPopUp alone picks the route: once it is set, the native toast is not tried, even when
    // there is no panel instance. The text is handed over before the panel is shown.
    if (pm.toastPopUp) {
        BridgeHooks::Current().ToastContent(msg);
        if (auto* panel = ToastPopupScript::Instance.get()) panel->ShowToast();
    } else if (auto* bridge = NativeBridge::Instance()) {
        bridge->ShowToast(msg);
    }
}

void Prompts::ShowLoading() {
    if (auto* bridge = NativeBridge::Instance()) bridge->ShowLoading();
}

void Prompts::DismissLoading() {
    if (auto* bridge = NativeBridge::Instance()) bridge->DismissLoading();
}

void Prompts::NativeShare(qv::NativeShare kind) {
    if (auto* bridge = NativeBridge::Instance()) bridge->NativeSharing(kind);
}

void Prompts::MoreGames() {
    auto* data = ServerDataHandler::Instance.get();
    if (!data) return;
    const std::string& v = data->BaseData.MoreGames;
    // A dot marks a package name: com.vorlint.trolleydash opens that game's page, while a name
    // without a dot becomes a publisher search.
    if (v.find('.') != std::string::npos)
        Application::OpenURL("market://details?id=" + v);
    else
        Application::OpenURL("market://search?q=pub:" + v);
}

void Prompts::RateUS() {
    Application::OpenURL("market://details?id=" + Application::identifier);
}

void Prompts::ExitPage() {
    BridgeHooks::Current().ShowExitPage();
}

void Prompts::ShowRatePopUp() {
    if (!ServerDataHandler::Instance) return;
    if (auto* bridge = NativeBridge::Instance())
        bridge->ShowAlertDialog("Please Rate this game", "Rate US", "Cancel", NativeDialogType::RATEPOPUP);
}

void Prompts::ShowRatePopUp(int levelNumber) {
    auto* data = ServerDataHandler::Instance.get();
    if (!data) return;
    const auto& rate = data->BaseData.RatePopUp;
    if (!rate.isEnabled) return;
    // An empty level list matches nothing, so the dialog stays away even with isEnabled set.
    if (std::find(rate.levelNumbers.begin(), rate.levelNumbers.end(), levelNumber) == rate.levelNumbers.end())
        return;
    auto rated = GameDataAccess::IsRated();
    // No value means the rating state is unknown, which is treated like already rated: the player
    // is not asked.
    if (!rated || *rated) return;
    ShowRatePopUp();
}

void Prompts::ShowPromoPage(const std::string& msg, const std::string& yesButtonName,
                            const std::string& noButtonName) {
    if (auto* bridge = NativeBridge::Instance())
        bridge->ShowAlertPromoCode(msg, yesButtonName, noButtonName, NativeDialogType::PROMOPAGE);
}

void Prompts::SetReachedPage(const std::string& page, int levelNo) {
    AnalyticsSeam::Send(page, levelNo);
}

void Prompts::OnSignInChanged(bool isSignIn) {
    BridgeHooks::Current().OnSignInEvent(isSignIn);
}

}  // namespace qv
