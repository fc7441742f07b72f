#pragma once
// Facts about the running app and its requests to the platform (URIs to open, quitting).
#include <functional>
#include <string>
#include <vector>

namespace qv {

enum class RuntimePlatform { LinuxPlayer, Android, LinuxEditor };

class Application {
public:
    static inline std::string identifier = "com.vorlint.quorvanta";
    static inline std::string version = "1.0";
    static inline std::string productName = "Quorvanta";
    static inline std::string companyName = "Vorlint";
    static inline RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    static inline bool isEditor = false;
    static inline bool isHeadless = false;
    static inline bool isFocused = true;
    static inline bool runInBackground = false;

    // Opens a URI in the browser or store. The desktop hands it to the configured opener (none when
    // headless); every request is kept so tests and the automation driver can see it.
    static void OpenURL(const std::string& uri);
    static const std::vector<std::string>& openedURLs() { return openedURLs_; }
    static void SetURLOpener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }
    // Asks the main loop to end after this frame.
    static void Quit();
    static bool quitRequested() { return quitRequested_; }
    static void ResetForTests();

private:
    static inline std::vector<std::string> openedURLs_;
    static inline std::function<void(const std::string&)> opener_;
    static inline bool quitRequested_ = false;
};

}  // namespace qv
