/*
 * Takes the friends screen from a sign-in to filled records. While the component is enabled,
 * LoginHandler's events drive it: a successful sign-in switches the buttons and starts two chained
 * Graph calls, requests first and friends second. A readable answer replaces the held records as a
 * whole, and an unreadable one leaves them as they were. Requests are grouped before the friends
 * call goes out, so listeners of OnFacebookFriendsLoaded find the grouping of the last readable
 * requests answer already in place.
 */
#include "plugin/social/FacebookRequestFriendsHandler.h"

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/services/facebook/FB.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "plugin/core/LanguageSeam.h"
#include "plugin/core/PluginManager.h"
#include "plugin/social/FacebookFriendsHandler.h"
#include "plugin/social/LoginHandler.h"
#include "plugin/social/UserItem.h"

namespace qv {

namespace {
// The records of a Graph answer; nothing when it is an error or not understood (logged).
template <class T>
bool ParseAnswer(const facebook::Result& result, T& out, const char* what) {
    // An answer that carries an error is turned away first, so its body is never parsed.
    if (!result.Error.empty()) {
        Debug::LogError(std::string("Facebook ") + what + ": " + result.Error);
        return false;
    }
    // Both malformed text and a field of the wrong type throw here. The assignment comes last, so
    // a failed answer leaves `out` untouched.
    try {
        out = nlohmann::json::parse(result.RawResult).get<T>();
        return true;
    } catch (const nlohmann::json::exception&) {
        Debug::LogError(std::string("Facebook ") + what + " not understood");
        return false;
    }
}
}  // namespace

void FacebookRequestFriendsHandler::Awake() {
    Instance = this;
    AccessToken = Settings::GetString("Facebook.accessToken");
}

void FacebookRequestFriendsHandler::OnDestroy() {
    // Cleared only while it still points here, so a newer screen that registered itself in Awake
    // is not wiped out by the old one's end.
    if (Instance.get() == this) Instance = nullptr;
}

void FacebookRequestFriendsHandler::Start() {
    // With no stored sign-in type getAuthenticatedType gives GUEST, so a new player is not signed
    // in unasked. The outcome comes back through the events connected in OnEnable.
    if (auto* login = LoginHandler::Instance.get();
        login && login->getAuthenticatedType() == LoginHandler::LoginType::FACEBOOK)
        login->Login(LoginHandler::LoginType::FACEBOOK);
    // Connected once and not dropped in OnDisable, unlike the sign-in events, which OnEnable
    // connects anew each time.
    if (auto* all = SelectAll.get())
        selectAll_ = all->onValueChanged.Connect(*this, [this](bool isOn) { OnSelectAll(isOn); });
}

void FacebookRequestFriendsHandler::OnEnable() {
    authenticated_ = LoginHandler::Authenticated.Connect(*this, [this] { OnAuthenticated(); });
    failed_ = LoginHandler::AuthenticateFailed.Connect(*this, [this] { OnAuthenticateFailed(); });
    name_ = LoginHandler::LoadName.Connect(*this, [this](const std::string& name) { LoadName(name); });
}

void FacebookRequestFriendsHandler::OnDisable() {
    authenticated_.Disconnect();
    failed_.Disconnect();
    name_.Disconnect();
}

void FacebookRequestFriendsHandler::OnAuthenticated() {
    if (auto* button = m_FacebookLoginButton.get()) button->SetActive(false);
    if (auto* button = m_FacebookRequestButton.get()) button->SetActive(true);
    GetAllAppRequests();
}

void FacebookRequestFriendsHandler::OnAuthenticateFailed() {
    if (auto* button = m_FacebookLoginButton.get()) button->SetActive(false);
}

void FacebookRequestFriendsHandler::LoadName(const std::string& name) {
    Debug::LogError(name);
}

void FacebookRequestFriendsHandler::LoginButton() {
    if (auto* login = LoginHandler::Instance.get()) login->Login(LoginHandler::LoginType::FACEBOOK);
}

// Reaches the rows through the friends list's content object. Without a list or its content
// nothing happens, and children that have no UserItem or no check box are passed over.
void FacebookRequestFriendsHandler::OnSelectAll(bool isOn) {
    auto* list = FacebookFriendsHandler::Instance.get();
    GameObject* content = list ? list->Content.get() : nullptr;
    if (!content) return;
    for (Transform* child : content->transform().children())
        if (auto* row = child->gameObject().GetComponent<UserItem>())
            if (auto* box = row->checkBox.get()) box->SetIsOn(isOn);
}

void FacebookRequestFriendsHandler::AskSelected() {
    if (!selectedFriends.empty()) return;
    if (auto* pm = PluginManager::Instance.get())
        pm->ShowToast(LanguageSeam::GetCurrentLanguageText("Please Select At Least One Friend"));
}

// Appends to the groups, so the map must be cleared before a regrouping or the requests would be
// held twice. Three requests from id "7" with data "ask", "" and "gift" give one entry with one
// ask, one empty and no gives; the unknown kind is dropped. The entry is made before the kind is
// looked at, so a sender of unknown kinds alone still gets one, with three empty lists.
void FacebookRequestFriendsHandler::DivideAppRequestByFriend(const std::vector<AppRequest>&) {
    for (const AppRequest& r : AppRequests.data) {
        AppRequestsAskGet& entry = AppRequestsByFriend[r.from.id];
        if (r.data.empty())
            entry.empty.push_back(r);
        else if (r.data == "ask")
            entry.asks.push_back(r);
        else if (r.data == "give")
            entry.gives.push_back(r);
    }
}

void FacebookRequestFriendsHandler::DeleteEmptyRequests(const std::string& userId) {
    auto entry = AppRequestsByFriend.find(userId);
    if (entry == AppRequestsByFriend.end()) return;
    for (const AppRequest& r : entry->second.empty) (void)r;  // deleting a request is not offered
}

void FacebookRequestFriendsHandler::deleteEmptyRequests() {
    for (const auto& [id, entry] : AppRequestsByFriend) DeleteEmptyRequests(id);
}

void FacebookRequestFriendsHandler::GetAllAppRequests() {
    // The callback holds a Ref instead of `this` and tests it, so an answer that comes after the
    // screen is gone is ignored.
    Ref<FacebookRequestFriendsHandler> self(this);
    facebook::FB::API("/me/apprequests", facebook::HttpMethod::GET, [self](const facebook::Result& result) {
        auto* screen = self.get();
        if (!screen) return;
        qv::AppRequests requests;
        if (ParseAnswer(result, requests, "requests")) {
            // The member has to be replaced before the grouping, which reads it and not the
            // argument.
            screen->AppRequests = std::move(requests);
            screen->AppRequestsByFriend.clear();
            screen->DivideAppRequestByFriend(screen->AppRequests.data);
        }
        // Outside the check on purpose of the flow: the friends are loaded even when the requests
        // could not be read.
        screen->GetGameAuthenticatedAllFriends();
    });
}

void FacebookRequestFriendsHandler::GetGameAuthenticatedAllFriends() {
    Ref<FacebookRequestFriendsHandler> self(this);
    facebook::FB::API("/me/friends", facebook::HttpMethod::GET, [self](const facebook::Result& result) {
        auto* screen = self.get();
        if (!screen) return;
        qv::FacebookFriends friends;
        // On failure the event is not raised and the earlier friends stay.
        if (!ParseAnswer(result, friends, "friends")) return;
        screen->FacebookFriends = std::move(friends);
        OnFacebookFriendsLoaded.Invoke(screen->FacebookFriends);
    });
}

}  // namespace qv
