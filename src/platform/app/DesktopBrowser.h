#pragma once
// Opens web pages in the desktop's browser. The address goes to xdg-open as one argument (no shell
// reads it); store links ("market://details?id=...", "market://search?q=...") open the store's web page.
#include <optional>
#include <string>

namespace qv::DesktopBrowser {

// The web address the desktop opens for a URI: http and https as they are, store links as the store's
// web page; nothing for any other scheme or for an address with control characters.
std::optional<std::string> WebAddress(const std::string& uri);
// Hands the web address to the desktop's opener without waiting for it; false when there is none.
bool Open(const std::string& uri);

}  // namespace qv::DesktopBrowser
