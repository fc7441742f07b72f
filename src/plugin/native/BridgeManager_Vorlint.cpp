#include "plugin/native/BridgeManager_Vorlint.h"

namespace qv {

void BridgeManager_Vorlint::Awake() {
    Instance = this;
    BridgeHooks::Install(this);
}

void BridgeManager_Vorlint::OnDestroy() {
    BridgeHooks::Uninstall(this);
    if (Instance.get() == this) Instance = nullptr;
}

}  // namespace qv
