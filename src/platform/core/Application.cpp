/*
 * Keeps requests to the platform as state: OpenURL records and logs a URI before calling the
 * opener, and Quit only raises a flag.
 */
#include "platform/core/Application.h"

#include "platform/core/Log.h"

namespace qv {

void Application::OpenURL(const std::string& uri) {
    openedURLs_.push_back(uri);
    Log::Write(LogLevel::Info, "OpenURL " + uri);
    if (opener_) opener_(uri);
}

void Application::Quit() {
    Log::Write(LogLevel::Info, "Application.Quit");
    quitRequested_ = true;
}

void Application::ResetForTests() {
    openedURLs_.clear();
    quitRequested_ = false;
    isFocused = true;
}

}  // namespace qv
