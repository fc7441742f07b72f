#pragma once
// Builds the friends list: one row (from ItemPrefab, under Content) per friend when the friends are loaded.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "plugin/social/FacebookRequestRecords.h"

namespace qv {

class GameObject;
class ScrollRect;
class UserItem;

class FacebookFriendsHandler : public Component {
public:
    static inline Ref<FacebookFriendsHandler> Instance;

    // Set in the scene editor. ItemPrefab makes a row (carrying a UserItem) under the given parent.
    Ref<ScrollRect> ScrollView;
    Ref<GameObject> Content;
    std::function<UserItem&(GameObject& parent)> ItemPrefab;
    float rowHeight = 96.0f;

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnFacebookFriendsLoaded(const FacebookFriends& facebookFriends);
    // The rows built so far, in list order.
    std::vector<UserItem*> rows() const;

private:
    Connection loaded_;
    std::vector<Ref<UserItem>> rows_;
};

}  // namespace qv
