/*
 * Turns a URI into a web address and starts the desktop's opener on it without waiting.
 */
#include "platform/app/DesktopBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "platform/core/Log.h"

extern char** environ;

namespace qv::DesktopBrowser {

namespace {
bool StartsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }
}  // namespace

std::optional<std::string> WebAddress(const std::string& uri) {
    // Bytes are compared as unsigned, so UTF-8 bytes above 0x7f pass instead of looking negative.
    for (unsigned char c : uri)
        if (c < 0x20 || c == 0x7f) return std::nullopt;
    if (StartsWith(uri, "https://") || StartsWith(uri, "http://")) return uri;
    // The query after the question mark is carried over unchanged.
    if (StartsWith(uri, "market://details?"))
        return "https://play.google.com/store/apps/details?" + uri.substr(std::string("market://details?").size());
    if (StartsWith(uri, "market://search?"))
        return "https://play.google.com/store/search?" + uri.substr(std::string("market://search?").size());
    return std::nullopt;
}

bool Open(const std::string& uri) {
    auto address = WebAddress(uri);
    if (!address) {
        Log::Write(LogLevel::Warning, "Browser: not a web address: " + uri);
        return false;
    }
    // The argument array needs writable characters, hence a named string; it and the address must
    // outlive the spawn call.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), address->data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Write(LogLevel::Warning, "Browser: xdg-open could not be started");
        return false;
    }
    // Reap the opener when it ends, without holding up the game.
    std::thread([pid] {
        // The pid is captured by value because Open returns while this thread waits. Without the
        // wait, the ended opener would remain as a zombie process.
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace qv::DesktopBrowser
