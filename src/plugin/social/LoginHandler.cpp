/*
 * Sends a sign-in to its provider and passes the outcome on to listeners that need not know which
 * provider it was. A guest is answered at once, inside Login, while a Facebook sign-in goes to the
 * gateway and comes back through the events connected in OnEnable. Only a Facebook success stores
 * a type in the preferences.
 */
#include "plugin/social/LoginHandler.h"

#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "plugin/core/LanguageSeam.h"
#include "plugin/core/PluginManager.h"
#include "plugin/social/FacebookHandler_Vorlint.h"

namespace qv {

void LoginHandler::Awake() {
    Instance = this;
    installed_ = ScopedService<LoginSeam>::Install(*this);
}

void LoginHandler::OnDestroy() {
    installed_.Reset();
    // Leaves the reference alone if another handler has taken it over.
    if (Instance.get() == this) Instance = nullptr;
}

void LoginHandler::OnEnable() {
    using FB = FacebookHandler_Vorlint;
    // The gateway's events are static, so connecting works even before a gateway object exists.
    facebookAuthenticated_ =
        FB::FacebookAuthenticated.Connect(*this, [this](LoginType type) { OnFacebookAuthenticated(type); });
    facebookFailed_ =
        FB::FacebookAuthenticateFailed.Connect(*this, [this] { OnFacebookAuthenticationFailed(); });
    facebookShare_ = FB::FacebookShare.Connect(*this, [this] { FacebookShare(); });
    facebookPicture_ = FB::FacebookLoadPicture.Connect(
        *this, [this](const std::shared_ptr<Sprite>& picture) { OnFacebookLoadPicture(picture); });
    facebookName_ =
        FB::FacebookLoadName.Connect(*this, [this](const std::string& name) { OnFacebookLoadName(name); });
}

void LoginHandler::OnDisable() {
    facebookAuthenticated_.Disconnect();
    facebookFailed_.Disconnect();
    facebookShare_.Disconnect();
    facebookPicture_.Disconnect();
    facebookName_.Disconnect();
}

void LoginHandler::Login(LoginType type) {
    // Records the type asked for, not a successful sign-in; the stored preference tells that.
    loginType = type;
    switch (type) {
        case LoginType::FACEBOOK: {
            auto* pm = PluginManager::Instance.get();
            if (pm && pm->isInternetAvailable) {
                if (auto* facebook = FacebookHandler_Vorlint::Instance.get()) facebook->Login();
            } else if (pm) {
                pm->ShowToast(LanguageSeam::GetCurrentLanguageText("Network Not Available"));
            }
            break;
        }
        case LoginType::GUEST:
            // Listeners must accept a null picture, which is what a guest has. No preference is
            // written, so a guest sign-in alone does not make isAuthenticated true.
            Authenticated.Invoke();
            LoadName.Invoke("Guest");
            LoadPicture.Invoke(nullptr);
            break;
        // TWITTER ends here, as does a number outside the enum from the int overload: no event is
        // raised.
        default:
            break;
    }
}

// A missing key reads as 0, which is GUEST, so only isAuthenticated can tell a stored type from
// none.
LoginHandler::LoginType LoginHandler::getAuthenticatedType() const {
    return static_cast<LoginType>(PlayerPrefs::GetInt(kAuthenticationTypeKey, 0));
}

bool LoginHandler::isAuthenticated() const {
    return PlayerPrefs::HasKey(kAuthenticationTypeKey);
}

void LoginHandler::SignOut() {
    // Read before the key is deleted; afterwards it would give GUEST and the gateway would not be
    // signed out.
    if (getAuthenticatedType() == LoginType::FACEBOOK)
        if (auto* facebook = FacebookHandler_Vorlint::Instance.get()) facebook->SignOut();
    PlayerPrefs::DeleteKey(kAuthenticationTypeKey);
    PlayerPrefs::DeleteKey(kPlayerNameKey);
    Debug::Log("Sign OUt Successfully");
}

void LoginHandler::OnFacebookAuthenticated(LoginType) {
    // Stored before the event, so a listener that asks for the type already gets FACEBOOK.
    PlayerPrefs::SetInt(kAuthenticationTypeKey, static_cast<int>(LoginType::FACEBOOK));
    Authenticated.Invoke();
}

void LoginHandler::OnFacebookAuthenticationFailed() {
    AuthenticateFailed.Invoke();
}

void LoginHandler::OnFacebookLoadName(const std::string& name) {
    LoadName.Invoke(name);
}

void LoginHandler::OnFacebookLoadPicture(const std::shared_ptr<Sprite>& picture) {
    LoadPicture.Invoke(picture);
}

void LoginHandler::FacebookShare() {
    Share.Invoke();
}

}  // namespace qv
