#pragma once
// The per-game record: ad sources and their order, delays, rate prompt, promo code, share texts,
// banner switches, the store version and the back-button behaviour. Replaced at start-up by the record
// read from the base document.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "plugin/core/ADS.h"

namespace qv {

struct Promo {
    bool isEnabled = false;
    int PromoCoins = 0;
    std::string PromoCode;  // compared without regard to letter case
};

struct Share {
    std::string FacebookShare;
    std::string WhatsAppShare;
    std::string TwitterShare;
};

struct RatePopUp {
    bool isEnabled = false;
    std::vector<int> levelNumbers;
    std::string message;
    int Coins = 0;
    bool isNotNowButton = false;
};

struct SharePopUp {
    std::vector<int> levelNumbers;
    std::string message;
    int Coins = 0;
};

// Seconds.
struct AdsDelay {
    float AdToAdDelay = 0;
    float LevelCompletedDelay = 0;
    float LevelFailedDelay = 0;
};

struct Version {
    std::string armv7;
    std::string x86;
};

struct ExitGame {
    std::string gameLink;
    std::string gamePackage;
};

struct BaseData {
    ADSHOWINGTYPE InterstitialAdsShowingType = ADSHOWINGTYPE::ROTATIONAL;
    ADSHOWINGTYPE RewardedAdsShowingType = ADSHOWINGTYPE::ROTATIONAL;
    int BackupRotationalInterstitialAdsCount = 0;
    int BackupRotationalRewardedAdsCount = 0;
    std::vector<ADS> MenuAds;
    std::vector<ADS> VideoAds;
    std::vector<ADS> RewardVideoAds;
    std::vector<ADS> InterstitialAds;
    qv::Promo Promo;
    qv::Share Share;
    qv::RatePopUp RatePopUp;
    qv::SharePopUp SharePopUp;
    qv::AdsDelay AdsDelay;
    bool isBannerAdAvailable = false;
    bool isMiniBannerAdAvailable = false;
    bool isAdaptiveBannerAdAvailable = false;
    Version version;
    bool isalterAds = false;
    qv::ExitGame ExitGame;
    int exitPageAdType = 0;
    std::string MoreGames;
};

// JSON form keyed by the field names (see CommonData.h for the reading rules).
void to_json(nlohmann::json& j, const Promo& v);
void from_json(const nlohmann::json& j, Promo& v);
void to_json(nlohmann::json& j, const Share& v);
void from_json(const nlohmann::json& j, Share& v);
void to_json(nlohmann::json& j, const RatePopUp& v);
void from_json(const nlohmann::json& j, RatePopUp& v);
void to_json(nlohmann::json& j, const SharePopUp& v);
void from_json(const nlohmann::json& j, SharePopUp& v);
void to_json(nlohmann::json& j, const AdsDelay& v);
void from_json(const nlohmann::json& j, AdsDelay& v);
void to_json(nlohmann::json& j, const Version& v);
void from_json(const nlohmann::json& j, Version& v);
void to_json(nlohmann::json& j, const ExitGame& v);
void from_json(const nlohmann::json& j, ExitGame& v);
void to_json(nlohmann::json& j, const BaseData& v);
void from_json(const nlohmann::json& j, BaseData& v);

}  // namespace qv
