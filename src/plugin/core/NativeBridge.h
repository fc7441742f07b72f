#pragma once
// What the facade needs from the maker's native library. The bridge component registers itself here
// while it lives; with nothing registered the facade takes the "no bridge" paths (no native toast, no
// dialog, no spinner).
#include <string>

#include "plugin/core/NativeDialogType.h"
#include "plugin/core/NativeShare.h"

namespace qv {

class NativeBridge {
public:
    virtual ~NativeBridge() = default;
    virtual void ShowToast(const std::string& msg) = 0;
    virtual void ShowLoading() = 0;
    virtual void DismissLoading() = 0;
    virtual void NativeSharing(NativeShare kind) = 0;
    virtual void ShowAlertDialog(const std::string& msg, const std::string& YesNameButton,
                                 const std::string& NoNameButton, NativeDialogType nativeDialogType) = 0;
    virtual void ShowAlertPromoCode(const std::string& msg, const std::string& YesNameButton,
                                    const std::string& NoNameButton, NativeDialogType nativeDialogType) = 0;
    // True when the package is installed on the device (the house ads leave such games out).
    virtual bool IsGameAlreadyInstalled(const std::string& packageName) {
        (void)packageName;
        return false;
    }

    static NativeBridge* Instance() { return instance_; }
    static void Register(NativeBridge* bridge) { instance_ = bridge; }
    static void Unregister(NativeBridge* bridge) {
        if (instance_ == bridge) instance_ = nullptr;
    }

private:
    static inline NativeBridge* instance_ = nullptr;
};

}  // namespace qv
