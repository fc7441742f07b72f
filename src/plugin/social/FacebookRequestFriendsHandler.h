#pragma once
// The friends screen's controller and request store. Signed in with Facebook (again at start when that was
// the last sign-in, else by its login button) it shows the request button and loads the player's requests
// and friends from the Graph API; the requests are grouped by the friend who sent them, and the friends
// list (FacebookFriendsHandler) enables each row's buttons from that grouping. Rows ticked are the
// selection that ask-selected would send.
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "plugin/social/FacebookRequestRecords.h"

namespace qv {

class Button;
class GameObject;
class Toggle;

class FacebookRequestFriendsHandler : public Component {
public:
    using FacebookFriendsLoaded = Event<const qv::FacebookFriends&>;

    static inline Ref<FacebookRequestFriendsHandler> Instance;
    static inline FacebookFriendsLoaded OnFacebookFriendsLoaded;

    // Set in the scene editor.
    Ref<GameObject> m_FacebookLoginButton;
    Ref<GameObject> m_FacebookRequestButton;
    Ref<Toggle> SelectAll;
    Ref<Button> AskSelectedButton;

    qv::AppRequests AppRequests;
    qv::FacebookFriends FacebookFriends;
    std::map<std::string, AppRequestsAskGet> AppRequestsByFriend;
    std::vector<std::string> selectedFriends;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void LoginButton();
    void AskSelected();
    // Groups the held AppRequests by the sending friend (the argument is not read).
    void DivideAppRequestByFriend(const std::vector<AppRequest>& appRequests);
    void DeleteEmptyRequests(const std::string& userId);
    void deleteEmptyRequests();

    // Loads the player's requests, then the friends (Graph "/me/apprequests" and "/me/friends").
    void GetAllAppRequests();
    void GetGameAuthenticatedAllFriends();
    void SendGameRequestToFriends() {}
    void DeleteRequest(const std::string&) {}

    void OnAuthenticated();
    void OnAuthenticateFailed();
    void LoadName(const std::string& name);

private:
    void OnSelectAll(bool isOn);
    // The product's access token (the setting "Facebook.accessToken"); never logged.
    std::string AccessToken;
    Connection authenticated_, failed_, name_, selectAll_;
};

}  // namespace qv
