#pragma once
// The provider-neutral front of the sign-in: starts a sign-in of the chosen type, relays the Facebook
// gateway's events as its own, and keeps the type of the last provider sign-in in the preferences. The
// facade's Login reaches it through LoginSeam, where it installs itself while it lives.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/ScopedService.h"
#include "plugin/core/LoginSeam.h"

namespace qv {

class Sprite;

class LoginHandler : public Component, public LoginSeam {
public:
    enum class LoginType { GUEST = 0, FACEBOOK = 1, TWITTER = 2 };

    // Preference keys.
    static constexpr const char* kAuthenticationTypeKey = "login_page_authetication_type";
    static constexpr const char* kPlayerNameKey = "player_name";

    using OnEventAuthenticated = Event<>;
    using OnEventAuthenticateFailed = Event<>;
    using OnEventShare = Event<>;
    using OnEventLoadPicture = Event<std::shared_ptr<Sprite>>;
    using OnEventLoadName = Event<const std::string&>;

    static inline Ref<LoginHandler> Instance;
    static inline OnEventAuthenticated Authenticated;
    static inline OnEventAuthenticateFailed AuthenticateFailed;
    static inline OnEventShare Share;
    static inline OnEventLoadPicture LoadPicture;
    static inline OnEventLoadName LoadName;

    LoginType loginType = LoginType::GUEST;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Login(LoginType loginType);
    LoginType getAuthenticatedType() const;
    bool isAuthenticated() const;
    void SignOut();

    // The facade's call (its argument is a LoginType value).
    void Login(int loginType) override { Login(static_cast<LoginType>(loginType)); }

    // Relays of the Facebook gateway's events.
    void OnFacebookAuthenticated(LoginType type);
    void OnFacebookAuthenticationFailed();
    void OnFacebookLoadName(const std::string& name);
    void OnFacebookLoadPicture(const std::shared_ptr<Sprite>& picture);
    void FacebookShare();

private:
    Connection facebookAuthenticated_, facebookFailed_, facebookShare_, facebookPicture_, facebookName_;
    ServiceInstallation installed_;
};

}  // namespace qv
