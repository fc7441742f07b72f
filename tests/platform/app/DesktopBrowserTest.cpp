// Which web address the desktop opens for a URI the game asks for.
#include <gtest/gtest.h>

#include "platform/app/DesktopBrowser.h"

namespace qv {
namespace {

TEST(DesktopBrowserTest, WebPagesOpenAsTheyAreAndStoreLinksAsTheStoresWebPage) {
    struct Case {
        const char* uri;
        std::optional<std::string> address;
    } cases[] = {
        {"https://www.facebook.com/vorlintgames", "https://www.facebook.com/vorlintgames"},
        {"http://127.0.0.1:8642/files/exit/exit.html", "http://127.0.0.1:8642/files/exit/exit.html"},
        {"market://details?id=com.vorlint.quorvanta", "https://play.google.com/store/apps/details?id=com.vorlint.quorvanta"},
        {"market://search?q=pub:Vorlint", "https://play.google.com/store/search?q=pub:Vorlint"},
        // An address that starts another program or reads a local file is not a web page.
        {"file:///etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"--help", std::nullopt},
        {"https://example.com/\nrm -rf /", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopBrowser::WebAddress(c.uri), c.address) << c.uri;
}

}  // namespace
}  // namespace qv
