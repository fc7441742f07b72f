#pragma once
// The game's side of the maker's Android library: toasts, the loading spinner, native dialogs (exit, rate,
// update, promo code), the exit web view, sharing, local notifications, icon hiding and the installed-app
// test. The library answers with text messages to the object "PluginManager" that carries this component
// (`WebViewCallback`, `AlertCallback`, `PromoCallback`, `OnShareAppNotFound`). It also owns the back key:
// the topmost page of the stack closes first, otherwise the exit flow of the configuration runs.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/services/android/AndroidJavaObject.h"
#include "platform/services/android/EngineMessages.h"
#include "plugin/core/NativeBridge.h"
#include "plugin/core/NativeDialogType.h"
#include "plugin/core/NativeShare.h"

namespace qv {

class StackManager;

class VorlintLibHandler_Vorlint : public Component, public NativeBridge, public android::MessageReceiver {
public:
    static inline Ref<VorlintLibHandler_Vorlint> Instance;
    static constexpr const char* BACKBUTONCODE = "BTN_BACK";

    std::optional<android::AndroidJavaObject> nativeFunctionalities;
    bool isWebViewShown = false;
    Ref<qv::StackManager> StackManager;
    NativeDialogType nativeDialogType = NativeDialogType::NONE;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;

    bool IsGameAlreadyInstalled(const std::string& packageName) override;
    void ShowToast(const std::string& msg) override;
    void ShowLoading() override;
    void DismissLoading() override;
    void NativeSharing(NativeShare kind) override;
    void LoadWebView();
    void ShowWebView();
    void HideWebView();
    void ShowAlertDialog(const std::string& msg, const std::string& YesNameButton,
                         const std::string& NoNameButton, NativeDialogType nativeDialogType) override;
    void ShowAlertPromoCode(NativeDialogType nativeDialogType);
    void ShowAlertPromoCode(const std::string& msg, const std::string& YesNameButton,
                            const std::string& NoNameButton, NativeDialogType nativeDialogType) override;
    void HideIcon(int HideDelayTime, int UnHideDelaytime);
    void UnHideIcon();
    void SetLocalNotification(int id, long long timeInMilliSeconds, const std::string& message);
    void CancelNotification(int id);
    void CreateNotificationChannel(const std::string& channel_name, const std::string& channel_description,
                                   const std::string& channel_id);
    std::string GetArchitecture();

    // The back key (Escape on the desktop).
    void OnBackButton();

    // Answers of the library.
    void WebViewCallback(const std::string& action);
    void AlertCallback(const std::string& eventName);
    void PromoCallback(const std::string& promocode);
    void OnShareAppNotFound(const std::string& pkg);
    bool ReceiveMessage(const std::string& method, const std::string& argument) override;

    // The store's public web page of this app (what a share not tied to one app carries).
    static std::string StorePage();

private:
    void Call(const std::string& method, const std::vector<android::AndroidArg>& args = {});
    void ReturnToForeground();
    bool inBackground_ = false;
    bool webViewLoaded_ = false;
    ServiceInstallation installed_;
};

}  // namespace qv
