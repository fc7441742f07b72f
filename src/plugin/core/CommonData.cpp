#include "plugin/core/CommonData.h"

#include "plugin/core/JsonFields.h"

namespace qv {
using json_fields::Read;

void to_json(nlohmann::json& j, const Vorlint& v) {
    j = {{"Landscape_Link", v.Landscape_Link},
         {"Portrait_Link", v.Portrait_Link},
         {"PackageName", v.PackageName}};
}
void from_json(const nlohmann::json& j, Vorlint& v) {
    Read(j, "Landscape_Link", v.Landscape_Link);
    Read(j, "Portrait_Link", v.Portrait_Link);
    Read(j, "PackageName", v.PackageName);
}
void to_json(nlohmann::json& j, const MenuAd& v) {
    j = {{"excludeMenuAds", v.excludeMenuAds}, {"VorlintAd", v.VorlintAd}};
}
void from_json(const nlohmann::json& j, MenuAd& v) {
    Read(j, "excludeMenuAds", v.excludeMenuAds);
    Read(j, "VorlintAd", v.VorlintAd);
}
void to_json(nlohmann::json& j, const ExitPage& v) {
    j = {{"Landscape_Link", v.Landscape_Link}, {"Portrait_Link", v.Portrait_Link}};
}
void from_json(const nlohmann::json& j, ExitPage& v) {
    Read(j, "Landscape_Link", v.Landscape_Link);
    Read(j, "Portrait_Link", v.Portrait_Link);
}
void to_json(nlohmann::json& j, const MiniMoreGames& v) {
    j = {{"isEnabled", v.isEnabled},
         {"folderLocation", v.folderLocation},
         {"miniGamesPkg", v.miniGamesPkg},
         {"version", v.version}};
}
void from_json(const nlohmann::json& j, MiniMoreGames& v) {
    Read(j, "isEnabled", v.isEnabled);
    Read(j, "folderLocation", v.folderLocation);
    Read(j, "miniGamesPkg", v.miniGamesPkg);
    Read(j, "version", v.version);
}
void to_json(nlohmann::json& j, const GifAd& v) {
    j = {{"gameGifLink", v.gameGifLink}, {"gamePackage", v.gamePackage}, {"gameName", v.gameName}};
}
void from_json(const nlohmann::json& j, GifAd& v) {
    Read(j, "gameGifLink", v.gameGifLink);
    Read(j, "gamePackage", v.gamePackage);
    Read(j, "gameName", v.gameName);
}
void to_json(nlohmann::json& j, const CommonData& v) {
    j = nlohmann::json::object();
    j["MenuAd"] = v.MenuAd;
    j["ExitPage"] = v.ExitPage;
    j["MoreGames"] = v.MoreGames;
    j["MiniMoreGames"] = v.MiniMoreGames;
    j["GifAd"] = v.GifAd;
}
void from_json(const nlohmann::json& j, CommonData& v) {
    Read(j, "MenuAd", v.MenuAd);
    Read(j, "ExitPage", v.ExitPage);
    Read(j, "MoreGames", v.MoreGames);
    Read(j, "MiniMoreGames", v.MiniMoreGames);
    Read(j, "GifAd", v.GifAd);
}

}  // namespace qv
