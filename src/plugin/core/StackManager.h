#pragma once
// The back-key stack: screens that the back key should close push an entry when they open and remove it
// when they close. The component reads the back key (Escape) each frame and runs the last entry; with an
// empty stack the key is left to others.
#include <vector>

#include "platform/core/Component.h"
#include "plugin/core/CallMethod.h"

namespace qv {

class StackManager : public Component {
public:
    static inline Ref<StackManager> Instance;
    static inline std::vector<CallMethod> pages;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Runs the last entry (its function removes it); false when the stack is empty.
    static bool OnBackKey();
    // Removes the last entry, if any.
    static void RemoveLast();
};

}  // namespace qv
