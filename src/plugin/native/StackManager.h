#pragma once
// The back-key page stack: screens that the back key closes append their close entry when they open and
// remove the top entry when they close. The last entry is the top.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "plugin/native/CallMethod.h"

namespace qv {

class StackManager : public Component {
public:
    std::vector<std::shared_ptr<CallMethod>> pages;

    // The bridge's stack (else the newest stack made), or nullptr while there is none.
    static StackManager* Current();

    // Registers with the bridge, which must exist first.
    void Awake() override;
    void OnDestroy() override;

    std::shared_ptr<CallMethod> Top() const { return pages.empty() ? nullptr : pages.back(); }
    void Push(std::shared_ptr<CallMethod> entry) { pages.push_back(std::move(entry)); }
    void PopTop() {
        if (!pages.empty()) pages.pop_back();
    }
    // Appends a close entry that runs `close`, unless `entry` is on top already; keeps it in `entry`.
    void PushClose(std::shared_ptr<CallMethod>& entry, std::function<void()> close);

private:
    static inline Ref<StackManager> instance_;
};

}  // namespace qv
