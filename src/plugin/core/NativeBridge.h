#pragma once
// What the facade needs from the maker's native library. The bridge component installs itself
// (ScopedService<NativeBridge>::Install(*this)) while it lives; with nothing installed the facade takes the
// "no bridge" paths (no native toast, no dialog, no spinner).
#include <string>

#include "platform/core/ScopedService.h"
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

    // The installed bridge, or nullptr.
    static NativeBridge* Instance() { return ScopedService<NativeBridge>::Current(); }
};

}  // namespace qv
