#pragma once
// Opens addresses in the desktop's browser (or mail client), as a phone opens links in its apps. Store
// addresses ("market://details?id=…", "market://search?q=pub:…") have no handler on a desktop and open the
// store's web pages from the settings "Store.detailsURL" and "Store.searchURL". The opener is started
// without a shell, the address passed as one argument; only http, https and mailto addresses are opened.
#include <string>

namespace qv {

class SystemBrowser {
public:
    // The address that would be opened for `uri` (the web form of a store address), or "" when refused.
    static std::string Resolve(const std::string& uri);
    // Opens `uri`; false when it is refused or the opener cannot start.
    static bool Open(const std::string& uri);
    // Makes Application::OpenURL open addresses here.
    static void Install();
};

}  // namespace qv
