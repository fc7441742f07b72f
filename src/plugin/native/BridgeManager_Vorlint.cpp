#include "plugin/native/BridgeManager_Vorlint.h"

namespace qv {

void BridgeManager_Vorlint::Awake() {
    Instance = this;
    installed_ = ScopedService<BridgeHooks>::Install(*this);
}

void BridgeManager_Vorlint::OnDestroy() {
    installed_.Reset();
    if (Instance.get() == this) Instance = nullptr;
}

}  // namespace qv
