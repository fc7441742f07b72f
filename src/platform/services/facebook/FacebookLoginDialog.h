#pragma once
// The Facebook sign-in dialog drawn over the game as the system's browser sheet would show it: the app asks
// for the player's profile, e-mail and friend list; the player picks one of the test accounts, or types a
// name and continues, or cancels. Enter continues with the typed name, the back key cancels. The overlay
// also delivers the Facebook stand-in's results each frame, so it is made (and kept across scene loads) by
// the first call that needs it.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace qv {
class Button;
class GameObject;
class Text;
}  // namespace qv

namespace qv::facebook {

class FacebookLoginDialog : public Component {
public:
    static constexpr int kSortingOrder = 29500;  // above the game and the Play Games screens

    // The overlay of this run; nullptr without an engine.
    static FacebookLoginDialog* Find();

    void Awake() override;
    void Update() override;

    void Open();
    void Close();
    bool isOpen() const;
    // The name typed so far.
    const std::string& typed() const { return typed_; }

private:
    void Continue();

    std::string typed_;
    long long openedFrame_ = -1;
    Ref<GameObject> modal_;
    Ref<GameObject> accounts_;
    Ref<Text> field_;
    std::vector<Ref<GameObject>> accountButtons_;
};

}  // namespace qv::facebook
