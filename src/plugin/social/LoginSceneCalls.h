#pragma once
// The login screen's controller: its buttons check that both agreements are ticked and start a sign-in;
// when the sign-in succeeds, or fails, the game goes on to the next scene. A player whose last sign-in was
// through Facebook is signed in again silently when the screen starts, and goes on without a tap.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace qv {

class GameObject;
class Toggle;

class LoginSceneCalls : public Component {
public:
    // Set in the scene editor.
    Ref<GameObject> Loading;
    Ref<Toggle> privacyPolicyCheckbox;
    Ref<Toggle> userAgreementCheckbox;
    Ref<GameObject> LanguageSelection;
    std::string privacyPolicyURL;
    std::string userAgreementURL;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void Guest();
    void Facebook();
    void Twitter();
    void PrivacyPolicy();
    void UserAgreements();
    void OnLanguageSelectionClick();
    bool CheckAgreements();

    void OnAuthenticated();
    void OnAuthentionFailed();

private:
    void LoadNextScene();
    Connection authenticated_, failed_;
};

}  // namespace qv
