#pragma once
// The game's own exit page: a picture of another of the maker's games with buttons to quit, to stay, or to
// open that game's store page. While it is up the back key closes it, as its stay button does.
#include <memory>

#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "plugin/native/CallMethod.h"

namespace qv {

class ExitGamePage : public Component {
public:
    Ref<Image> exitTexture;

    void Start() override;
    void OnEnable() override;
    // Quit button.
    void onExitPage();
    // Stay button; also what the back key does.
    void cancleQuit();
    // The picture and the install button.
    void openExitgameURL();

private:
    void ShowPicture();
    std::shared_ptr<CallMethod> callMethod;
};

}  // namespace qv
