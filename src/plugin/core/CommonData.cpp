/*
 * Generates the JSON conversions for the shared record; inner records are listed before those that
 * contain them, and the listed field names are the keys.
 */
#include "plugin/core/CommonData.h"

#include "plugin/core/JsonFields.h"

namespace qv {

QV_JSON_RECORD(Vorlint, Landscape_Link, Portrait_Link, PackageName)
QV_JSON_RECORD(MenuAd, excludeMenuAds, VorlintAd)
QV_JSON_RECORD(ExitPage, Landscape_Link, Portrait_Link)
QV_JSON_RECORD(MiniMoreGames, isEnabled, folderLocation, miniGamesPkg, version)
QV_JSON_RECORD(GifAd, gameGifLink, gamePackage, gameName)
QV_JSON_RECORD(CommonData, MenuAd, ExitPage, MoreGames, MiniMoreGames, GifAd)

}  // namespace qv
