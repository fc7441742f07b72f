/*
 * Turns taps on the sign-in screen into LoginHandler calls and moves to another scene once the
 * handler reports an outcome. Guest and Facebook pass through CheckAgreements first, while Start
 * signs in directly when the handler's type is already FACEBOOK. Results come back through two
 * event connections made in OnEnable and dropped in OnDisable, and both outcomes end in
 * LoadNextScene.
 */
#include "plugin/social/LoginSceneCalls.h"

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Toggle.h"
#include "plugin/core/LanguageSeam.h"
#include "plugin/core/PluginManager.h"
#include "plugin/social/LoginHandler.h"

namespace qv {

void LoginSceneCalls::OnEnable() {
    // The sign-in calls here ignore any direct result, so these two connections are what moves the
    // game on, including after the automatic sign-in in Start.
    authenticated_ = LoginHandler::Authenticated.Connect(*this, [this] { OnAuthenticated(); });
    failed_ = LoginHandler::AuthenticateFailed.Connect(*this, [this] { OnAuthentionFailed(); });
}

void LoginSceneCalls::OnDisable() {
    authenticated_.Disconnect();
    failed_.Disconnect();
}

void LoginSceneCalls::Start() {
    // The agreements were accepted at that sign-in; the Facebook service still holds it.
    auto* login = LoginHandler::Instance.get();
    if (login && login->getAuthenticatedType() == LoginHandler::LoginType::FACEBOOK)
        login->Login(LoginHandler::LoginType::FACEBOOK);
}

// Tests the privacy policy first and stops at the first box that is not ticked, so with both clear
// only the privacy toast shows. A checkbox that was not set in the editor counts as not ticked.
// Without a plugin manager the answer is the same, just without a toast.
bool LoginSceneCalls::CheckAgreements() {
    auto* pm = PluginManager::Instance.get();
    auto toast = [pm](const char* key) {
        if (pm) pm->ShowToast(LanguageSeam::GetCurrentLanguageText(key));
    };
    if (!privacyPolicyCheckbox || !privacyPolicyCheckbox->isOn()) {
        toast("Please Agree Privacy Policy");
        return false;
    }
    if (!userAgreementCheckbox || !userAgreementCheckbox->isOn()) {
        toast("Please Agree User Agreement");
        return false;
    }
    return true;
}

void LoginSceneCalls::Guest() {
    if (!CheckAgreements()) return;
    if (auto* login = LoginHandler::Instance.get()) login->Login(LoginHandler::LoginType::GUEST);
}

void LoginSceneCalls::Facebook() {
    if (!CheckAgreements()) return;
    if (auto* login = LoginHandler::Instance.get()) login->Login(LoginHandler::LoginType::FACEBOOK);
}

void LoginSceneCalls::Twitter() {
    if (!CheckAgreements()) return;
    if (auto* login = LoginHandler::Instance.get()) login->loginType = LoginHandler::LoginType::TWITTER;
}

void LoginSceneCalls::PrivacyPolicy() {
    if (!privacyPolicyURL.empty()) Application::OpenURL(privacyPolicyURL);
}

void LoginSceneCalls::UserAgreements() {
    if (!userAgreementURL.empty()) Application::OpenURL(userAgreementURL);
}

void LoginSceneCalls::OnLanguageSelectionClick() {
    if (auto* panel = LanguageSelection.get()) panel->SetActive(true);
}

void LoginSceneCalls::OnAuthenticated() {
    if (auto* loading = Loading.get()) loading->SetActive(true);
    LoadNextScene();
}

// A failure still leads onward after its toast, so the player is not held on this screen.
void LoginSceneCalls::OnAuthentionFailed() {
    if (auto* pm = PluginManager::Instance.get())
        pm->ShowToast(LanguageSeam::GetCurrentLanguageText("Authentication Failed"));
    LoadNextScene();
}

void LoginSceneCalls::LoadNextScene() {
    auto* pm = PluginManager::Instance.get();
    // Without a plugin manager the next scene is "menu". An empty name from NextSceneAfter means
    // there is nowhere to go, and the screen stays.
    std::string next = pm ? pm->NextSceneAfter(SceneManager::GetActiveScene().name()) : "menu";
    if (next.empty()) return;
    // Where NextScene named this screen, the steps after it (the menu's own menu-ad step) go on to the menu
    // too, rather than back here.
    if (pm && pm->NextScene != next) pm->NextScene = next;
    SceneManager::LoadScene(next);
}

}  // namespace qv
