#pragma once
// One row of the friends list: the friend's name and picture, a tick box that adds the friend to the
// selection, and send and receive buttons that the screen enables when the friend asked or gave something.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace qv {

class Button;
class Image;
class Text;
class Texture;
class Toggle;

class UserItem : public Component {
public:
    Ref<Text> Name;
    Ref<Image> ProfilePicture;
    std::string userID;
    int itemIndex = 0;
    Ref<Toggle> checkBox;
    std::shared_ptr<Texture> PlayerProfilePic;
    Ref<Button> ReceiveButton;
    Ref<Button> SendButton;

    // Sets the tick box and listens to it.
    void SetCheckBox(Toggle& box);

    // The tick box changed to `isOn`.
    void OnCheckBox(bool isOn);
    void Receive();
    void Send() {}
    // Fetches the friend's picture from the Graph API and shows it.
    void LoadProfilePicture();
    static std::string DeserializePictureUrl(const std::string& result);
    void MyPictureCallback(const std::shared_ptr<Texture>& texture);
    Routine DownloadPicture(std::string url, std::function<void(std::shared_ptr<Texture>)> callback);

private:
    Connection checkBoxChanged_;
};

}  // namespace qv
