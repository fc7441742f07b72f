#pragma once
// The record of values shared by the maker's games: house-ad pictures and packages, the exit web page,
// the more-games slider and the video ad. Given in the scene editor (settings), never downloaded.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace qv {

struct Vorlint {
    std::string Landscape_Link;
    std::string Portrait_Link;
    std::string PackageName;
};

struct MenuAd {
    std::vector<std::string> excludeMenuAds;
    Vorlint VorlintAd;
};

struct ExitPage {
    std::string Landscape_Link;
    std::string Portrait_Link;
};

struct MiniMoreGames {
    bool isEnabled = false;
    std::string folderLocation;
    std::vector<std::string> miniGamesPkg;
    int version = 0;
};

struct GifAd {
    std::string gameGifLink;
    std::string gamePackage;
    std::string gameName;
};

struct CommonData {
    qv::MenuAd MenuAd;
    qv::ExitPage ExitPage;
    std::string MoreGames;
    qv::MiniMoreGames MiniMoreGames;
    qv::GifAd GifAd;
};

// JSON form keyed by the field names. Reading: an absent key keeps the fresh value, an unknown key is
// ignored, a value of the wrong kind throws nlohmann::json::exception.
void to_json(nlohmann::json& j, const Vorlint& v);
void from_json(const nlohmann::json& j, Vorlint& v);
void to_json(nlohmann::json& j, const MenuAd& v);
void from_json(const nlohmann::json& j, MenuAd& v);
void to_json(nlohmann::json& j, const ExitPage& v);
void from_json(const nlohmann::json& j, ExitPage& v);
void to_json(nlohmann::json& j, const MiniMoreGames& v);
void from_json(const nlohmann::json& j, MiniMoreGames& v);
void to_json(nlohmann::json& j, const GifAd& v);
void from_json(const nlohmann::json& j, GifAd& v);
void to_json(nlohmann::json& j, const CommonData& v);
void from_json(const nlohmann::json& j, CommonData& v);

}  // namespace qv
