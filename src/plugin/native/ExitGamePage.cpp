#include "plugin/native/ExitGamePage.h"

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Sprite.h"
#include "plugin/core/PluginManager.h"
#include "plugin/core/ServerDataHandler.h"
#include "plugin/native/StackManager.h"
#include "plugin/native/VorlintLibHandler_Vorlint.h"

namespace qv {

void ExitGamePage::Start() {
    ShowPicture();
}

void ExitGamePage::ShowPicture() {
    auto* plugin = PluginManager::Instance.get();
    Image* image = exitTexture.get();
    // Without a picture the page keeps what its builder drew (the game's name and the buttons).
    if (!plugin || !image || !plugin->gameExitTexture) return;
    const auto& texture = plugin->gameExitTexture;
    image->sprite = Sprite::Create(
        texture, Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
        Vector2(0, 0));
    image->color = Color::white();
    image->preserveAspect = true;
    // The drawn caption stands in for the picture only while there is none.
    for (Transform* child : image->transform().children()) child->gameObject().SetActive(false);
}

void ExitGamePage::OnEnable() {
    auto* bridge = VorlintLibHandler_Vorlint::Instance.get();
    auto* stack = bridge ? bridge->StackManager.get() : nullptr;
    if (!stack) return;
    // The entry outlives a page destroyed with its scene: then it only takes itself off the stack.
    Ref<ExitGamePage> self(this);
    stack->PushClose(callMethod, [self] {
        if (auto* page = self.get()) {
            page->cancleQuit();
        } else if (auto* bridge = VorlintLibHandler_Vorlint::Instance.get(); bridge && bridge->StackManager) {
            bridge->StackManager->PopTop();
        }
    });
}

void ExitGamePage::cancleQuit() {
    auto* bridge = VorlintLibHandler_Vorlint::Instance.get();
    if (auto* stack = bridge ? bridge->StackManager.get() : nullptr; stack && !stack->pages.empty())
        stack->PopTop();
    gameObject().SetActive(false);
}

void ExitGamePage::onExitPage() {
    Application::Quit();
}

void ExitGamePage::openExitgameURL() {
    auto* data = ServerDataHandler::Instance.get();
    if (!data) return;
    Application::OpenURL("market://details?id=" + data->BaseData.ExitGame.gamePackage);
}

}  // namespace qv
