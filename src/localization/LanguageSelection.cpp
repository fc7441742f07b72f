#include "localization/LanguageSelection.h"

#include "localization/LanguageHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "plugin/core/BridgeHooks.h"
#include "plugin/native/StackManager.h"
#include "plugin/social/GooglePlayGamesHandler.h"

namespace qv {

void LanguageSelection::OnEnable() {
    Highlight();
    // While the board is up the back key closes it.
    Ref<LanguageSelection> self(this);
    if (auto* stack = StackManager::Current())
        stack->PushClose(closeEntry_, [self] {
            if (auto* board = self.get()) board->OnCloseClick();
        });
}

void LanguageSelection::Highlight() {
    GameObject* board = Board.get();
    if (!board) return;
    const int current = LanguageHandler::currentLanguageIndex();
    const auto& children = board->transform().children();
    for (size_t i = 0; i < children.size(); ++i) {
        if (auto* image = children[i]->gameObject().GetComponent<Image>()) {
            image->sprite = static_cast<int>(i) == current ? hilighttx : normaltx;
        }
    }
}

void LanguageSelection::OnLanguageSelect(int indx) {
    // The board's buttons are in table order, so the index is the language's position (the table's header
    // names the languages, as first-run detection needs).
    LanguageHandler::SetLanguageByPosition(indx);
    Highlight();
    auto* games = GooglePlayGamesHandler::Instance.get();
    BridgeHooks::Current().OnSignInEvent(games && games->isSignIn);
}

void LanguageSelection::OnCloseClick() {
    if (auto* stack = StackManager::Current(); stack && !stack->pages.empty()) stack->PopTop();
    gameObject().SetActive(false);
}

}  // namespace qv
