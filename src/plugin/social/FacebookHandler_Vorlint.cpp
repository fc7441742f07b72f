/*
 * Wraps the Facebook SDK for sign-in, profile name and picture, link sharing and app events. Login
 * leads to AuthCallback, either directly when already signed in or through the SDK's answer; from
 * there the events are raised and the picture and name requests start. Those answers arrive later
 * through their own callbacks, each raising a separate event. Since the component may be destroyed
 * while a request is open, the callbacks resolve a reference or test a life token before touching
 * it.
 */
#include "plugin/social/FacebookHandler_Vorlint.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/services/analytics/AnalyticsServices.h"
#include "plugin/core/LanguageSeam.h"
#include "plugin/core/NativeBridge.h"
#include "plugin/core/PluginManager.h"
#include "plugin/core/ServerDataHandler.h"

namespace qv {

namespace {
const std::vector<std::string> kReadPermissions = {"public_profile", "email", "user_friends"};
}

void FacebookHandler_Vorlint::Awake() {
    Instance = this;
}

void FacebookHandler_Vorlint::Start() {
    Initialize();
}

void FacebookHandler_Vorlint::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

bool FacebookHandler_Vorlint::Online() {
    auto* pm = PluginManager::Instance.get();
    return pm && pm->isInternetAvailable;
}

void FacebookHandler_Vorlint::Initialize() {
    // The SDK outlives this component, so a later instance may find it initialized already and
    // then only activates the app.
    if (!facebook::FB::IsInitialized()) {
        facebook::FB::Init([life = lifeToken(), this] {
            // Activation concerns the app and happens in any case; the member is written only if
            // the component still lives.
            facebook::FB::ActivateApp();
            if (life->alive) isInitialized = true;
        });
    } else {
        facebook::FB::ActivateApp();
        isInitialized = true;
    }
}

void FacebookHandler_Vorlint::Login() {
    auto* bridge = NativeBridge::Instance();
    // Without the Facebook app on the device, the share dialog is switched to the web. This comes
    // before the network check, so it takes effect even when the sign-in stops there.
    if (!bridge || !bridge->IsGameAlreadyInstalled(kFacebookPackage))
        facebook::FB::Mobile::ShareDialogMode(facebook::ShareDialogMode::WEB);
    if (!Online()) {
        if (auto* pm = PluginManager::Instance.get())
            pm->ShowToast(LanguageSeam::GetCurrentLanguageText("Internet Not Available"));
        return;
    }
    if (facebook::FB::IsLoggedIn()) {
        // An existing session takes the same path as a new sign-in, so the listeners are told
        // again and the profile is reloaded.
        AuthCallback({});
        return;
    }
    Ref<FacebookHandler_Vorlint> self;
    self = this;
    facebook::FB::LogInWithReadPermissions(kReadPermissions, [self](const facebook::Result& result) {
        if (auto* handler = self.get()) handler->AuthCallback(result);
    });
}

void FacebookHandler_Vorlint::AuthCallback(const facebook::Result&) {
    // Only the signed-in state counts, not the result itself.
    if (!facebook::FB::IsLoggedIn()) {
        FacebookAuthenticateFailed.Invoke();
        return;
    }
    // Listeners run before the name and picture are requested, so they cannot count on userName
    // being current. FacebookShare likewise fires without waiting for either answer.
    FacebookAuthenticated.Invoke(LoginHandler::LoginType::FACEBOOK);
    if (Online()) LoadProfilePicture();
    if (Online()) LoadName();
    FacebookShare.Invoke();
}

void FacebookHandler_Vorlint::LoadName() {
    Ref<FacebookHandler_Vorlint> self;
    self = this;
    facebook::FB::API("me?fields=name", facebook::HttpMethod::GET, [self](const facebook::Result& result) {
        if (auto* handler = self.get()) handler->NameCallBack(result);
    });
}

void FacebookHandler_Vorlint::NameCallBack(const facebook::Result& result) {
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so fails the test below instead of throwing.
    nlohmann::json j = nlohmann::json::parse(result.RawResult, nullptr, false);
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        Debug::LogError("Facebook name not understood" + (result.Error.empty() ? "" : ": " + result.Error));
        return;
    }
    userName = j["name"].get<std::string>();
    FacebookLoadName.Invoke(userName);
}

void FacebookHandler_Vorlint::LoadProfilePicture() {
    Ref<FacebookHandler_Vorlint> self;
    self = this;
    // With redirect=false the Graph API answers with JSON that holds the picture's address instead
    // of the image itself, hence the second download below.
    facebook::FB::API("/me/picture?g&width=128&height=128&redirect=false", facebook::HttpMethod::GET,
                      [self](const facebook::Result& result) {
                          auto* handler = self.get();
                          if (!handler) return;
                          if (!result.Error.empty()) return Debug::LogError(result.Error);
                          bool formatError = false;
                          std::string url = DeserializePictureUrl(result.RawResult, &formatError);
                          if (formatError) return Debug::LogError("Facebook picture answer not understood");
                          // The download runs as this component's coroutine, and its callback
                          // resolves the reference again because more time passes before the
                          // picture arrives.
                          handler->StartCoroutine(
                              handler->DownloadPicture(url, [self](const std::shared_ptr<Texture>& texture) {
                                  if (auto* h = self.get()) h->MyPictureCallback(texture);
                              }));
                      });
}

// Tells two failures apart: an answer without a "data" object sets formatError, while a missing
// "url" only gives an empty text. So {"data":{}} returns "" with the flag false, and {"error":{}}
// returns "" with it true. formatError may be null.
std::string FacebookHandler_Vorlint::DeserializePictureUrl(const std::string& json, bool* formatError) {
    if (formatError) *formatError = false;
    nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (!j.is_object() || !j.contains("data") || !j["data"].is_object()) {
        if (formatError) *formatError = true;
        return "";
    }
    const auto& data = j["data"];
    if (!data.contains("url") || !data["url"].is_string()) return "";
    return data["url"].get<std::string>();
}

// The address and callback are taken by value because the coroutine is suspended during the
// request and must not depend on the caller's objects.
Routine FacebookHandler_Vorlint::DownloadPicture(std::string url, PictureCallback callback) {
    std::shared_ptr<HttpRequest> request = HttpClient::Default().Get(url);
    co_await request;
    if (!request->isSuccess()) co_return;  // a failed download is silent
    // Bytes that do not decode to a texture end as quietly as a failed download: the callback is
    // not called, and the picture event is not raised.
    if (auto texture = Texture::FromBytes(request->bytes())) callback(texture);
}

void FacebookHandler_Vorlint::MyPictureCallback(const std::shared_ptr<Texture>& texture) {
    FacebookLoadPicture.Invoke(ConvertToSprite(texture));
}

std::shared_ptr<Sprite> FacebookHandler_Vorlint::ConvertToSprite(const std::shared_ptr<Texture>& texture) {
    // No texture gives no sprite; otherwise the sprite covers the whole texture, with its pivot at
    // 0, 0.
    if (!texture) return nullptr;
    return Sprite::Create(
        texture, Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
        Vector2(0, 0));
}

void FacebookHandler_Vorlint::FacebookshareMainThread() {
    auto* data = ServerDataHandler::Instance.get();
    // The shared link comes from the server data, so nothing is shared before that data is ready.
    if (!data || !data->isInitilized) return;
    Ref<FacebookHandler_Vorlint> self;
    self = this;
    facebook::FB::ShareLink(data->BaseData.Share.FacebookShare, "", "", "",
                            [self](const facebook::Result& result) {
                                if (auto* handler = self.get()) handler->ShareCallback(result);
                            });
}

void FacebookHandler_Vorlint::ShareCallback(const facebook::Result& result) {
    // A cancelled share is logged too, and "cancelled" takes the place of any error text.
    if (!result.Error.empty() || result.Cancelled)
        Debug::LogError("Facebook share: " + (result.Cancelled ? std::string("cancelled") : result.Error));
}

void FacebookHandler_Vorlint::SignOut() {
    if (facebook::FB::IsLoggedIn()) facebook::FB::LogOut();
}

void FacebookHandler_Vorlint::LogEvent(const std::string& page) {
    // Events raised before the SDK is initialized are dropped, not queued.
    if (!facebook::FB::IsInitialized()) return;
    analytics::FacebookAppEvents::LogAppEvent(page, 1.0f, {});
}

void FacebookHandler_Vorlint::LogEvent(const std::string& page, int levelNo) {
    if (!facebook::FB::IsInitialized()) return;
    // The level travels as a parameter whose key is the page name itself: page "Shop" with level 7
    // logs the event "Shop" with Shop = 7.
    analytics::FacebookAppEvents::LogAppEvent(page, 1.0f, {{page, levelNo}});
}

void FacebookHandler_Vorlint::PushScore(const std::string&, int) {}

}  // namespace qv
