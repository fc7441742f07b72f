#include "plugin/core/StackManager.h"

#include "platform/input/Input.h"

namespace qv {

void StackManager::Awake() {
    Instance = this;
}

void StackManager::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) OnBackKey();
}

void StackManager::OnDestroy() {
    if (Instance == this) {
        Instance.reset();
        pages.clear();
    }
}

bool StackManager::OnBackKey() {
    if (pages.empty()) return false;
    // A copy: the entry's function usually removes the entry it belongs to.
    CallMethod last = pages.back();
    if (last.fun) last.fun();
    return true;
}

void StackManager::RemoveLast() {
    if (!pages.empty()) pages.pop_back();
}

}  // namespace qv
