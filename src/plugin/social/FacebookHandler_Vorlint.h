#pragma once
// The game's single gateway to Facebook: starts the SDK, signs the player in with read permissions, fetches
// the player's name and profile picture, shares the game's link, signs out, and logs app events for the
// analytics fan-out (dropped while the SDK is not initialised). It reports through five static events; the
// login handler listens to all of them.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/services/facebook/FB.h"
#include "plugin/social/LoginHandler.h"

namespace qv {

class Sprite;
class Texture;

class FacebookHandler_Vorlint : public Component {
public:
    enum class SignIn { NONE = 0, Authenticattion = 1, SHARE = 2, SHAREPOPUP = 3 };

    using OnEventFacebookAuthenticated = Event<LoginHandler::LoginType>;
    using OnEventFacebookAuthenticateFailed = Event<>;
    using OnEventFacebookShare = Event<>;
    using OnEventFacebookLoadPicture = Event<std::shared_ptr<Sprite>>;
    using OnEventFacebookLoadName = Event<const std::string&>;
    using PictureCallback = std::function<void(std::shared_ptr<Texture>)>;

    // The Facebook app's package: without it the share dialog is the web one.
    static constexpr const char* kFacebookPackage = "com.facebook.katana";

    static inline Ref<FacebookHandler_Vorlint> Instance;
    static inline OnEventFacebookAuthenticated FacebookAuthenticated;
    static inline OnEventFacebookAuthenticateFailed FacebookAuthenticateFailed;
    static inline OnEventFacebookShare FacebookShare;
    static inline OnEventFacebookLoadPicture FacebookLoadPicture;
    static inline OnEventFacebookLoadName FacebookLoadName;

    bool isInitialized = false;
    std::string userName;
    SignIn signIn = SignIn::NONE;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Initialize();
    void Login();
    void LoadProfilePicture();
    // The "url" of the "data" object of a picture answer; "" when it has none. `formatError` is set when
    // the answer or its "data" is not a JSON object.
    static std::string DeserializePictureUrl(const std::string& json, bool* formatError = nullptr);
    void MyPictureCallback(const std::shared_ptr<Texture>& texture);
    static std::shared_ptr<Sprite> ConvertToSprite(const std::shared_ptr<Texture>& texture);
    void NameCallBack(const facebook::Result& result);
    void FacebookshareMainThread();
    void ShareCallback(const facebook::Result& result);
    void SignOut();

    // App event `page` with value to sum 1 and no parameters.
    void LogEvent(const std::string& page);
    // The same with one parameter: `page` → levelNo.
    void LogEvent(const std::string& page, int levelNo);
    // Scores go through the Graph API's "/me/scores" elsewhere; this one does nothing.
    void PushScore(const std::string& UserID, int score);

private:
    void AuthCallback(const facebook::Result& result);
    void LoadName();
    Routine DownloadPicture(std::string url, PictureCallback callback);
    static bool Online();
};

}  // namespace qv
