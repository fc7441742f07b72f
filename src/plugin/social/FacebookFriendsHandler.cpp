/*
 * Turns a loaded friends list into rows on the screen. The component listens only while enabled,
 * connecting in OnEnable and disconnecting in OnDisable. Each load switches on the request
 * screen's buttons, destroys the old rows, builds one row per friend and sizes the content to fit;
 * the row buttons follow the requests held for that friend.
 */
#include "plugin/social/FacebookFriendsHandler.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "plugin/social/FacebookRequestFriendsHandler.h"
#include "plugin/social/UserItem.h"

namespace qv {

void FacebookFriendsHandler::Awake() {
    Instance = this;
}

void FacebookFriendsHandler::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void FacebookFriendsHandler::OnEnable() {
    loaded_ = FacebookRequestFriendsHandler::OnFacebookFriendsLoaded.Connect(
        *this, [this](const FacebookFriends& friends) { OnFacebookFriendsLoaded(friends); });
}

void FacebookFriendsHandler::OnDisable() {
    loaded_.Disconnect();
}

std::vector<UserItem*> FacebookFriendsHandler::rows() const {
    std::vector<UserItem*> out;
    // Rows destroyed elsewhere are left out, so the result can be shorter than rows_.
    for (const auto& r : rows_)
        if (auto* row = r.get()) out.push_back(row);
    return out;
}

void FacebookFriendsHandler::OnFacebookFriendsLoaded(const FacebookFriends& friends) {
    auto* screen = FacebookRequestFriendsHandler::Instance.get();
    // An empty list leaves both buttons as they were.
    if (!friends.data.empty() && screen) {
        if (auto* all = screen->SelectAll.get()) all->interactable = true;
        if (auto* ask = screen->AskSelectedButton.get()) ask->interactable = true;
    }
    GameObject* content = Content.get();
    if (!content || !ItemPrefab) return;
    // A second load (a sign-in again) replaces the list rather than adding to it.
    for (auto& r : rows_)
        if (auto* row = r.get()) Destroy(&row->gameObject());
    rows_.clear();
    for (std::size_t i = 0; i < friends.data.size(); ++i) {
        const User& user = friends.data[i];
        UserItem& row = ItemPrefab(*content);
        row.transform().SetLocalScale(Vector3(1, 1, 1));
        auto& rect = RectTransform::Of(row.gameObject());
        // Rows run downwards, placed by their middle: at a height of 96, the first is at -48 and
        // the second at -144.
        rect.anchoredPosition = {rect.anchoredPosition.x, -rowHeight * (static_cast<float>(i) + 0.5f)};
        row.itemIndex = static_cast<int>(i);
        if (auto* name = row.Name.get()) name->text = user.name;
        row.userID = user.id;
        if (screen) {
            auto entry = screen->AppRequestsByFriend.find(user.id);
            // A friend without an entry keeps the button states of the prefab.
            if (entry != screen->AppRequestsByFriend.end()) {
                if (auto* send = row.SendButton.get()) send->interactable = !entry->second.asks.empty();
                if (auto* receive = row.ReceiveButton.get())
                    receive->interactable = !entry->second.gives.empty();
            }
        }
        row.LoadProfilePicture();
        rows_.emplace_back(&row);
    }
    auto& contentRect = RectTransform::Of(*content);
    // Ten friends at a height of 96 give 960; only the height changes, the width is kept.
    contentRect.sizeDelta = {contentRect.sizeDelta.x, rowHeight * static_cast<float>(friends.data.size())};
}

}  // namespace qv
