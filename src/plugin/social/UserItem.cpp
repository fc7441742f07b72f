/*
 * Ties one friend's row to the shared FacebookRequestFriendsHandler screen: ticking edits its
 * selectedFriends, and Receive deletes the requests it holds under this userID. The picture
 * arrives in two asynchronous steps, a Graph API call for the image address and then a download of
 * the bytes, which MyPictureCallback turns into a sprite.
 */
#include "plugin/social/UserItem.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/services/facebook/FB.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "plugin/social/FacebookHandler_Vorlint.h"
#include "plugin/social/FacebookRequestFriendsHandler.h"

namespace qv {

void UserItem::SetCheckBox(Toggle& box) {
    checkBox = &box;
    checkBoxChanged_ = box.onValueChanged.Connect(*this, [this](bool isOn) { OnCheckBox(isOn); });
}

void UserItem::OnCheckBox(bool isOn) {
    auto* screen = FacebookRequestFriendsHandler::Instance.get();
    if (!screen) return;
    auto& selected = screen->selectedFriends;
    if (isOn) {
        // Ticking appends the id. Unticking erases one matching entry and does nothing when the id
        // is absent.
        selected.push_back(userID);
    } else if (auto it = std::find(selected.begin(), selected.end(), userID); it != selected.end()) {
        selected.erase(it);
    }
}

void UserItem::Receive() {
    // Switched off before the lookups, so a second press cannot send the same deletions again.
    if (auto* button = ReceiveButton.get()) button->interactable = false;
    auto* screen = FacebookRequestFriendsHandler::Instance.get();
    if (!screen) return;
    auto entry = screen->AppRequestsByFriend.find(userID);
    if (entry == screen->AppRequestsByFriend.end()) return;
    for (const auto& request : entry->second.gives) {
        Debug::LogError(request.id);
        screen->DeleteRequest(request.id);
    }
}

void UserItem::LoadProfilePicture() {
    if (userID.empty()) return;
    // The callbacks hold a Ref instead of `this` because the row may be gone by the time the reply
    // or the download arrives; each one checks get() before touching the row.
    Ref<UserItem> self(this);
    // With redirect=false the Graph API answers with JSON that describes the picture instead of
    // the image itself, which is why an address has to be read from the reply first.
    facebook::FB::API(
        "/" + userID + "/picture?g&width=128&height=128&redirect=false", facebook::HttpMethod::GET,
        [self](const facebook::Result& result) {
            auto* row = self.get();
            if (!row || !result.Error.empty()) return;
            std::string url = DeserializePictureUrl(result.RawResult);
            if (url.empty()) return;
            row->StartCoroutine(row->DownloadPicture(url, [self](const std::shared_ptr<Texture>& t) {
                if (auto* r = self.get()) r->MyPictureCallback(t);
            }));
        });
}

std::string UserItem::DeserializePictureUrl(const std::string& result) {
    return FacebookHandler_Vorlint::DeserializePictureUrl(result);
}

void UserItem::MyPictureCallback(const std::shared_ptr<Texture>& texture) {
    if (!texture) return;
    // The row keeps the texture even when it has no ProfilePicture to show it on.
    PlayerProfilePic = texture;
    if (auto* image = ProfilePicture.get()) {
        const int w = texture->width(), h = texture->height();
        const int halfW = w / 2, halfH = h / 2;  // the pivot in whole pixels
        image->sprite = Sprite::Create(texture, Rect(0, 0, static_cast<float>(w), static_cast<float>(h)),
                                       Vector2(static_cast<float>(halfW), static_cast<float>(halfH)));
        image->color = Color::white();
    }
}

// The parameters are taken by value because the routine suspends at co_await, and references to
// the caller's arguments could dangle by the time it resumes.
Routine UserItem::DownloadPicture(std::string url, std::function<void(std::shared_ptr<Texture>)> callback) {
    std::shared_ptr<HttpRequest> request = HttpClient::Default().Get(url);
    co_await request;
    // A failed request, or bytes that give no texture, ends the routine without calling back, so
    // the row keeps the picture it had.
    if (!request->isSuccess()) co_return;
    if (auto texture = Texture::FromBytes(request->bytes())) callback(texture);
}

}  // namespace qv
