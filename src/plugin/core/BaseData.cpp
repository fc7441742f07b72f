#include "plugin/core/BaseData.h"

#include "plugin/core/JsonFields.h"

namespace qv {
using json_fields::Read;

void to_json(nlohmann::json& j, const Promo& v) {
    j = {{"isEnabled", v.isEnabled}, {"PromoCoins", v.PromoCoins}, {"PromoCode", v.PromoCode}};
}
void from_json(const nlohmann::json& j, Promo& v) {
    Read(j, "isEnabled", v.isEnabled);
    Read(j, "PromoCoins", v.PromoCoins);
    Read(j, "PromoCode", v.PromoCode);
}
void to_json(nlohmann::json& j, const Share& v) {
    j = {{"FacebookShare", v.FacebookShare},
         {"WhatsAppShare", v.WhatsAppShare},
         {"TwitterShare", v.TwitterShare}};
}
void from_json(const nlohmann::json& j, Share& v) {
    Read(j, "FacebookShare", v.FacebookShare);
    Read(j, "WhatsAppShare", v.WhatsAppShare);
    Read(j, "TwitterShare", v.TwitterShare);
}
void to_json(nlohmann::json& j, const RatePopUp& v) {
    j = {{"isEnabled", v.isEnabled},
         {"levelNumbers", v.levelNumbers},
         {"message", v.message},
         {"Coins", v.Coins},
         {"isNotNowButton", v.isNotNowButton}};
}
void from_json(const nlohmann::json& j, RatePopUp& v) {
    Read(j, "isEnabled", v.isEnabled);
    Read(j, "levelNumbers", v.levelNumbers);
    Read(j, "message", v.message);
    Read(j, "Coins", v.Coins);
    Read(j, "isNotNowButton", v.isNotNowButton);
}
void to_json(nlohmann::json& j, const SharePopUp& v) {
    j = {{"levelNumbers", v.levelNumbers}, {"message", v.message}, {"Coins", v.Coins}};
}
void from_json(const nlohmann::json& j, SharePopUp& v) {
    Read(j, "levelNumbers", v.levelNumbers);
    Read(j, "message", v.message);
    Read(j, "Coins", v.Coins);
}
void to_json(nlohmann::json& j, const AdsDelay& v) {
    j = {{"AdToAdDelay", v.AdToAdDelay},
         {"LevelCompletedDelay", v.LevelCompletedDelay},
         {"LevelFailedDelay", v.LevelFailedDelay}};
}
void from_json(const nlohmann::json& j, AdsDelay& v) {
    Read(j, "AdToAdDelay", v.AdToAdDelay);
    Read(j, "LevelCompletedDelay", v.LevelCompletedDelay);
    Read(j, "LevelFailedDelay", v.LevelFailedDelay);
}
void to_json(nlohmann::json& j, const Version& v) {
    j = {{"armv7", v.armv7}, {"x86", v.x86}};
}
void from_json(const nlohmann::json& j, Version& v) {
    Read(j, "armv7", v.armv7);
    Read(j, "x86", v.x86);
}
void to_json(nlohmann::json& j, const ExitGame& v) {
    j = {{"gameLink", v.gameLink}, {"gamePackage", v.gamePackage}};
}
void from_json(const nlohmann::json& j, ExitGame& v) {
    Read(j, "gameLink", v.gameLink);
    Read(j, "gamePackage", v.gamePackage);
}
void to_json(nlohmann::json& j, const BaseData& v) {
    j = nlohmann::json::object();
    j["InterstitialAdsShowingType"] = v.InterstitialAdsShowingType;
    j["RewardedAdsShowingType"] = v.RewardedAdsShowingType;
    j["BackupRotationalInterstitialAdsCount"] = v.BackupRotationalInterstitialAdsCount;
    j["BackupRotationalRewardedAdsCount"] = v.BackupRotationalRewardedAdsCount;
    j["MenuAds"] = v.MenuAds;
    j["VideoAds"] = v.VideoAds;
    j["RewardVideoAds"] = v.RewardVideoAds;
    j["InterstitialAds"] = v.InterstitialAds;
    j["Promo"] = v.Promo;
    j["Share"] = v.Share;
    j["RatePopUp"] = v.RatePopUp;
    j["SharePopUp"] = v.SharePopUp;
    j["AdsDelay"] = v.AdsDelay;
    j["isBannerAdAvailable"] = v.isBannerAdAvailable;
    j["isMiniBannerAdAvailable"] = v.isMiniBannerAdAvailable;
    j["isAdaptiveBannerAdAvailable"] = v.isAdaptiveBannerAdAvailable;
    j["version"] = v.version;
    j["isalterAds"] = v.isalterAds;
    j["ExitGame"] = v.ExitGame;
    j["exitPageAdType"] = v.exitPageAdType;
    j["MoreGames"] = v.MoreGames;
}
void from_json(const nlohmann::json& j, BaseData& v) {
    Read(j, "InterstitialAdsShowingType", v.InterstitialAdsShowingType);
    Read(j, "RewardedAdsShowingType", v.RewardedAdsShowingType);
    Read(j, "BackupRotationalInterstitialAdsCount", v.BackupRotationalInterstitialAdsCount);
    Read(j, "BackupRotationalRewardedAdsCount", v.BackupRotationalRewardedAdsCount);
    Read(j, "MenuAds", v.MenuAds);
    Read(j, "VideoAds", v.VideoAds);
    Read(j, "RewardVideoAds", v.RewardVideoAds);
    Read(j, "InterstitialAds", v.InterstitialAds);
    Read(j, "Promo", v.Promo);
    Read(j, "Share", v.Share);
    Read(j, "RatePopUp", v.RatePopUp);
    Read(j, "SharePopUp", v.SharePopUp);
    Read(j, "AdsDelay", v.AdsDelay);
    Read(j, "isBannerAdAvailable", v.isBannerAdAvailable);
    Read(j, "isMiniBannerAdAvailable", v.isMiniBannerAdAvailable);
    Read(j, "isAdaptiveBannerAdAvailable", v.isAdaptiveBannerAdAvailable);
    Read(j, "version", v.version);
    Read(j, "isalterAds", v.isalterAds);
    Read(j, "ExitGame", v.ExitGame);
    Read(j, "exitPageAdType", v.exitPageAdType);
    Read(j, "MoreGames", v.MoreGames);
}

}  // namespace qv
