#include "plugin/native/StackManager.h"

#include "plugin/native/VorlintLibHandler_Vorlint.h"

namespace qv {

StackManager* StackManager::Current() {
    auto* bridge = VorlintLibHandler_Vorlint::Instance.get();
    if (auto* stack = bridge ? bridge->StackManager.get() : nullptr) return stack;
    return instance_.get();
}

void StackManager::Awake() {
    pages.clear();
    instance_ = this;
    if (auto* bridge = VorlintLibHandler_Vorlint::Instance.get()) bridge->StackManager = this;
}

void StackManager::OnDestroy() {
    if (auto* bridge = VorlintLibHandler_Vorlint::Instance.get();
        bridge && bridge->StackManager.get() == this)
        bridge->StackManager = nullptr;
}

void StackManager::PushClose(std::shared_ptr<CallMethod>& entry, std::function<void()> close) {
    if (entry && !pages.empty() && pages.back() == entry) return;
    entry = std::make_shared<CallMethod>();
    entry->MethodType = qv::MethodType::NONPARAMETERIZED;
    entry->fun = std::move(close);
    pages.push_back(entry);
}

}  // namespace qv
