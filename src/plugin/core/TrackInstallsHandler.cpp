#include "plugin/core/TrackInstallsHandler.h"

#include <cctype>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlEscape.h"
#include "platform/storage/PlayerPrefs.h"
#include "plugin/core/GameConstants_Vorlint.h"

namespace qv {
Routine TrackInstallsHandler::Initialize() {
    auto life = lifeToken();
    if (PlayerPrefs::HasKey(GameConstants_Vorlint::INSTALLCOUNT_INCREASE)) {
        co_await NextFrame();
        if (life->alive) isInitialized = true;
        co_return;
    }
    std::string url =
        TrackServer + "/gamedownload/installcount.php?gamesid=" + UrlEscape(Application::identifier);
    std::shared_ptr<HttpRequest> request = HttpClient::Default().Get(url);
    co_await request;
    if (!life->alive) co_return;
    if (!request->isSuccess()) {
        Debug::Log("Download count couldn't be increased");
    } else {
        Debug::Log("Download count increased Successfully");
        PlayerPrefs::SetString(GameConstants_Vorlint::INSTALLCOUNT_INCREASE, "Increased");
    }
    isInitialized = true;
}

}  // namespace qv
