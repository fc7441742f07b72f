#include "plugin/native/VorlintLibHandler_Vorlint.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/storage/Settings.h"
#include "plugin/core/GameDataAccess.h"
#include "plugin/core/LanguageSeam.h"
#include "plugin/core/PluginManager.h"
#include "plugin/core/ServerDataHandler.h"
#include "plugin/native/AppIdentifier.h"
#include "plugin/native/StackManager.h"

namespace qv {
namespace {

constexpr const char* kLibraryClass = "com.vorlint.nativefunctionalities.MainActivity";

bool Online() {
    auto* plugin = PluginManager::Instance.get();
    return plugin && plugin->isInternetAvailable;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::string VorlintLibHandler_Vorlint::StorePage() {
    return Settings::GetString("Store.detailsURL", "https://play.google.com/store/apps/details?id=") +
           Application::identifier;
}

void VorlintLibHandler_Vorlint::Awake() {
    Instance = this;
    installed_ = ScopedService<NativeBridge>::Install(*this);
}

void VorlintLibHandler_Vorlint::Start() {
    nativeFunctionalities.emplace(kLibraryClass);
    Call("Initilize", {gameObject().name});
}

void VorlintLibHandler_Vorlint::OnDestroy() {
    installed_.Reset();
    if (Instance.get() == this) Instance = nullptr;
}

void VorlintLibHandler_Vorlint::Call(const std::string& method,
                                     const std::vector<android::AndroidArg>& args) {
    if (nativeFunctionalities) nativeFunctionalities->Call(method, args);
}

void VorlintLibHandler_Vorlint::Update() {
    // As on a phone, the back key goes to a native dialog while one is up, not to the game.
    if (Input::GetKeyDown(KeyCode::Escape) && !android::NativeUiHasFocus()) OnBackButton();
}

void VorlintLibHandler_Vorlint::OnBackButton() {
    if (auto* stack = StackManager.get(); stack && !stack->pages.empty()) {
        // The page's own close operation removes its entry.
        std::shared_ptr<CallMethod> top = stack->pages.back();
        switch (top->MethodType) {
            case qv::MethodType::PARAMETERIZED:
                if (top->function) top->function(top->parameter);
                break;
            case qv::MethodType::NONPARAMETERIZED:
                if (top->fun) top->fun();
                break;
            case qv::MethodType::GAMEOBJECTPARAM:
                if (top->functionGameObject) {
                    GameObject& marker = GameObject::Create(BACKBUTONCODE);
                    top->functionGameObject(marker);
                    Destroy(marker);
                }
                break;
        }
        return;
    }
    auto* data = ServerDataHandler::Instance.get();
    if (Online() && data) {
        switch (data->BaseData.exitPageAdType) {
            case 2:
                PluginManager::Instance->ExitPage();
                return;
            case 1:
                if (isWebViewShown)
                    HideWebView();
                else
                    ShowWebView();
                return;
            case 0:
                break;
            default:
                return;
        }
    }
    if (SceneManager::GetActiveScene().name() != "VehicleSelection") {
        ShowAlertDialog("Do you want to exit", "Yes", "No", NativeDialogType::EXITPAGE);
        Time::timeScale = 0;  // the game stands still under the dialog
    }
}

bool VorlintLibHandler_Vorlint::IsGameAlreadyInstalled(const std::string& packageName) {
    return nativeFunctionalities && nativeFunctionalities->CallBool("isAppInstalled", {packageName});
}

void VorlintLibHandler_Vorlint::ShowToast(const std::string& msg) {
    // The framework's own messages are keys of the language table; a caller's text that is none stays.
    Call("showMessage", {LanguageSeam::TextOrSame(msg)});
}

void VorlintLibHandler_Vorlint::ShowLoading() {
    Call("showLoading", {std::string("Loading"), std::string("Wait")});
}

void VorlintLibHandler_Vorlint::DismissLoading() {
    Call("dismissLoading");
}

void VorlintLibHandler_Vorlint::NativeSharing(NativeShare kind) {
    auto* data = ServerDataHandler::Instance.get();
    if (!PluginManager::Instance || !Online()) {
        ShowToast("Internet Not Available");
        return;
    }
    const Share share = data ? data->BaseData.Share : Share{};
    switch (kind) {
        case NativeShare::FACEBOOK:
            Call("nativeShare", {std::string("com.facebook.katana"), share.FacebookShare});
            break;
        case NativeShare::TWITTER:
            Call("nativeShare", {std::string("com.twitter.android"), share.TwitterShare});
            break;
        case NativeShare::WHATSAPP:
            Call("nativeShare", {std::string("com.whatsapp"), share.WhatsAppShare});
            break;
        case NativeShare::INSTAGRAM:
            Call("nativeShare", {std::string("com.instagram.android"), share.FacebookShare});
            break;
        case NativeShare::COMMON:
            Call("nativeIntentShare", {StorePage()});
            break;
    }
}

void VorlintLibHandler_Vorlint::LoadWebView() {
    auto* data = ServerDataHandler::Instance.get();
    if (!data) return;
    bool portrait = PluginManager::Instance && PluginManager::Instance->isPotraitGame;
    const auto& page = data->CommonData.ExitPage;
    Call("showWebView", {portrait ? page.Portrait_Link : page.Landscape_Link, gameObject().name});
    webViewLoaded_ = true;
}

void VorlintLibHandler_Vorlint::ShowWebView() {
    const std::string& scene = SceneManager::GetActiveScene().name();
    if (scene == "SampleScene" || scene == "BaseScene" || !Online()) return;
    // The page is loaded before it is first shown, so the view never opens empty.
    if (!webViewLoaded_) LoadWebView();
    isWebViewShown = true;
    Call("showWebView");
}

void VorlintLibHandler_Vorlint::HideWebView() {
    if (!Online()) return;
    isWebViewShown = false;
    Call("hideWebView");
}

void VorlintLibHandler_Vorlint::ShowAlertDialog(const std::string& msg, const std::string& YesNameButton,
                                                const std::string& NoNameButton, NativeDialogType type) {
    nativeDialogType = type;
    // The title is the game's name; the question and the buttons are shown in the player's language.
    Call("showAlertDialog",
         {Application::productName, LanguageSeam::TextOrSame(msg), LanguageSeam::TextOrSame(YesNameButton),
          LanguageSeam::TextOrSame(NoNameButton), false});
}

void VorlintLibHandler_Vorlint::ShowAlertPromoCode(NativeDialogType type) {
    ShowAlertPromoCode("Enter PromoCode", "Apply", "Cancel", type);
}

void VorlintLibHandler_Vorlint::ShowAlertPromoCode(const std::string& msg, const std::string& YesNameButton,
                                                   const std::string& NoNameButton, NativeDialogType type) {
    nativeDialogType = type;
    Call("showAlertDialog",
         {Application::productName, LanguageSeam::TextOrSame(msg), LanguageSeam::TextOrSame(YesNameButton),
          LanguageSeam::TextOrSame(NoNameButton), true});
}

void VorlintLibHandler_Vorlint::HideIcon(int HideDelayTime, int UnHideDelaytime) {
    Call("hideIcon", {HideDelayTime, UnHideDelaytime});
}

void VorlintLibHandler_Vorlint::UnHideIcon() {
    Call("unHideIcon");
}

void VorlintLibHandler_Vorlint::SetLocalNotification(int id, long long timeInMilliSeconds,
                                                     const std::string& message) {
    Call("SetNotification",
         {id, timeInMilliSeconds, Application::productName, message,
          std::string("ic_onesignal_large_icon_default"), std::string("ic_stat_onesignal_default"),
          Application::identifier, std::string("channel_id")});
}

void VorlintLibHandler_Vorlint::CancelNotification(int id) {
    Call("CancelNotification", {id});
}

void VorlintLibHandler_Vorlint::CreateNotificationChannel(const std::string& channel_name,
                                                          const std::string& channel_description,
                                                          const std::string& channel_id) {
    Call("createNotificationChannel", {channel_name, channel_description, channel_id});
}

std::string VorlintLibHandler_Vorlint::GetArchitecture() {
    std::string arch = android::GetSystemProperty("os.arch").substr(0, 3);
    for (char& c : arch) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return arch;
}

void VorlintLibHandler_Vorlint::WebViewCallback(const std::string& action) {
    if (action == "close") {
        GameDataAccess::SaveLocal();
        Application::Quit();
    } else if (action == "no") {
        HideWebView();
    } else if (action == "rateit") {
        if (auto* plugin = PluginManager::Instance.get()) plugin->RateUS();
    } else if (AppIdentifier::IsValid(action)) {
        Application::OpenURL("market://details?id=" + action);
    } else {
        // A page may send anything; only an application identifier makes a store address.
        Debug::LogWarning("WebViewCallback ignored: not an application identifier");
    }
}

void VorlintLibHandler_Vorlint::AlertCallback(const std::string& eventName) {
    auto* plugin = PluginManager::Instance.get();
    switch (nativeDialogType) {
        case NativeDialogType::EXITPAGE:
            if (eventName == "yes") Application::Quit();
            if (eventName == "no" || eventName == "No" || eventName == "NO") Time::timeScale = 1;
            break;
        case NativeDialogType::SHAREPOPUP:
            if (eventName == "yes" && plugin) plugin->NativeShare(NativeShare::COMMON);
            break;
        case NativeDialogType::RATEPOPUP:
            if (eventName == "yes" && plugin) {
                plugin->RateUS();
                GameDataAccess::SetRated(true);
            }
            break;
        case NativeDialogType::UPDATEPOPUP:
            if (eventName == "yes" && plugin) {
                plugin->RateUS();
            } else if (eventName == "no") {
                nativeDialogType = NativeDialogType::NONE;
                if (plugin) plugin->OnUpdateVersionCancel();
            }
            break;
        default:
            break;
    }
}

void VorlintLibHandler_Vorlint::PromoCallback(const std::string& promocode) {
    if (!Online()) {
        ShowToast("Internet Not Available");
        return;
    }
    auto* data = ServerDataHandler::Instance.get();
    std::string text;
    if (!data || Lower(promocode) != Lower(data->BaseData.Promo.PromoCode) ||
        data->BaseData.Promo.PromoCode.empty()) {
        text = "Invalid PromoCode";
    } else if (GameDataAccess::IsPromoCodeApplied().value_or(false)) {
        text = "Promo Code is valid for one time";
    } else {
        if (auto* plugin = PluginManager::Instance.get())
            plugin->OnPromoCodeSuccess(data->BaseData.Promo.PromoCoins);
        GameDataAccess::SetPromoCodeApplied(true);
        text = "Promo Code Applied Successfully";
    }
    ShowToast(text);
}

void VorlintLibHandler_Vorlint::OnShareAppNotFound(const std::string& pkg) {
    static const std::pair<const char*, const char*> kMessages[] = {
        {"com.facebook.katana", "Facebook App Not Installed"},
        {"com.whatsapp", "WhatsApp Not Installed"},
        {"com.twitter.android", "Twitter App Not Installed"},
        {"com.instagram.android", "Instagram App Not Installed"},
    };
    for (const auto& [package, message] : kMessages)
        if (pkg == package) {
            if (auto* plugin = PluginManager::Instance.get())
                plugin->ShowToast(message);
            else
                ShowToast(message);
        }
}

bool VorlintLibHandler_Vorlint::ReceiveMessage(const std::string& method, const std::string& argument) {
    if (method == "WebViewCallback") return WebViewCallback(argument), true;
    if (method == "AlertCallback") return AlertCallback(argument), true;
    if (method == "PromoCallback") return PromoCallback(argument), true;
    if (method == "OnShareAppNotFound") return OnShareAppNotFound(argument), true;
    return false;
}

void VorlintLibHandler_Vorlint::OnApplicationQuit() {
    if (GameDataAccess::HandlerExists()) GameDataAccess::SaveLocal();
}

void VorlintLibHandler_Vorlint::OnApplicationPause(bool paused) {
    if (paused)
        inBackground_ = true;
    else
        ReturnToForeground();
}

void VorlintLibHandler_Vorlint::OnApplicationFocus(bool focused) {
    if (!focused)
        inBackground_ = true;
    else
        ReturnToForeground();
}

void VorlintLibHandler_Vorlint::ReturnToForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    if (nativeDialogType == NativeDialogType::UPDATEPOPUP) {
        if (auto* plugin = PluginManager::Instance.get()) plugin->OnUpdateVersionCancel();
        nativeDialogType = NativeDialogType::NONE;
    }
}

}  // namespace qv
