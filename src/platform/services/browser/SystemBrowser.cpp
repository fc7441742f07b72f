/*
 * Turns an address into one the desktop can open and starts the opener program on it. Open passes
 * its input through Resolve, logs the result and spawns the program named in the settings; Install
 * sends Application::OpenURL down the same path and drops the success flag.
 */
#include "platform/services/browser/SystemBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/net/UrlEscape.h"
#include "platform/storage/Settings.h"

extern char** environ;

namespace qv {
namespace {

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

}  // namespace

std::string SystemBrowser::Resolve(const std::string& uri) {
    if (StartsWith(uri, "market://details?id="))
        return Settings::GetString("Store.detailsURL", "https://play.google.com/store/apps/details?id=") +
               UrlEscape(uri.substr(20));
    if (StartsWith(uri, "market://search?q=pub:"))
        return Settings::GetString("Store.searchURL", "https://play.google.com/store/apps/dev?id=") +
               UrlEscape(uri.substr(22));
    if (StartsWith(uri, "http://") || StartsWith(uri, "https://") || StartsWith(uri, "mailto:")) return uri;
    return "";
}

bool SystemBrowser::Open(const std::string& uri) {
    std::string address = Resolve(uri);
    if (address.empty()) {
        Debug::LogWarning("Not opened (no handler for this address): " + uri);
        return false;
    }
    Debug::Log("[browser] " + address);
    std::string opener = Settings::GetString("Desktop.urlOpener", "xdg-open");
    if (opener.empty()) return true;  // a machine without a browser: the address is only logged
    std::vector<char*> argv = {opener.data(), address.data(), nullptr};
    pid_t pid = 0;
    // The result is an error number, zero for success. A bare name such as "xdg-open" is looked up
    // in PATH.
    if (posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        Debug::LogWarning("Could not start " + opener + " to open " + address);
        return false;
    }
    // The opener returns at once; reap it off the main thread so it leaves no zombie.
    std::thread([pid] {
        int status = 0;
        // The thread holds its own copy of pid because Open has usually returned by now.
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

void SystemBrowser::Install() {
    Application::SetURLOpener([](const std::string& uri) { Open(uri); });
}

}  // namespace qv
