#pragma once
// The maker's Android library ("com.vorlint.nativefunctionalities.MainActivity") on the desktop. It does
// what the library does on a phone, drawn over the game in the system's own look: toasts and the loading
// spinner, modal alert dialogs (answered through "AlertCallback") and the promo-code form with a real text
// field (answered through "PromoCallback"), the exit web view (opened in the system browser where no web
// engine runs), sharing through the share pages of the target apps, the installed-app test (a setting),
// local notifications (kept in the data folder, shown through the desktop's notification service when due),
// launcher-icon hiding (a recorded state). Answers reach the game as messages to the object named in
// "Initilize". Every toast and every address opened is written to the log, one line each.
#include <optional>
#include <string>
#include <vector>

#include "platform/services/android/AndroidJavaObject.h"

namespace qv::android {

class DesktopNativeLibrary : public AndroidClass {
public:
    static constexpr const char* kClassName = "com.vorlint.nativefunctionalities.MainActivity";
    // Makes the class known by its name (once per process).
    static void Register();

    bool Call(const std::string& method, const std::vector<AndroidArg>& args, AndroidArg* result) override;

    struct Dialog {
        std::string title, message, yes, no;
        bool promo = false;  // the form with a text field
        std::string typed;
    };
    // What a player sees now (tests and the automation driver read it).
    static std::optional<Dialog> OpenDialog();
    // Presses the dialog's yes (true) or no button; false when no dialog is open.
    static bool AnswerDialog(bool yes);
    // Types into the open form's text field ("\b" deletes the last letter).
    static void TypeIntoDialog(const std::string& text);
    static std::vector<std::string> ToastsShown();
    static std::optional<std::string> VisibleToast();
    static bool LoadingShown();
    static bool IconHidden();
    static bool WebViewShown();
    static std::string WebViewAddress();
    // Notifications waiting for their time, as kept in the data folder.
    static int PendingNotifications();
    // Forgets everything (a fresh engine in tests).
    static void Reset();
};

}  // namespace qv::android
