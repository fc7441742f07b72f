/*
 * Generates the JSON reading and writing for the per-game record and its nested parts, and states
 * the numeric limits of the two enumerations stored in it.
 */
#include "plugin/core/BaseData.h"

#include "plugin/core/JsonFields.h"

namespace qv {

// The bounds come out as 0 and 10 here, and as 0 and 2 below. They name the first and last
// enumerators, so a value added after NEWREQUEST needs last moved with it.
template <>
struct json_fields::EnumRange<ADS> {
    static constexpr long long first = static_cast<long long>(ADS::VORLINT);
    static constexpr long long last = static_cast<long long>(ADS::NEWREQUEST);
};
template <>
struct json_fields::EnumRange<ADSHOWINGTYPE> {
    static constexpr long long first = static_cast<long long>(ADSHOWINGTYPE::NORMAL);
    static constexpr long long last = static_cast<long long>(ADSHOWINGTYPE::BACKUP_ROTATIONAL);
};

// The listed names double as JSON keys, so renaming a field changes the document format, and a new
// field has to join its list.
QV_JSON_RECORD(Promo, isEnabled, PromoCoins, PromoCode)
QV_JSON_RECORD(Share, FacebookShare, WhatsAppShare, TwitterShare)
QV_JSON_RECORD(RatePopUp, isEnabled, levelNumbers, message, Coins, isNotNowButton)
QV_JSON_RECORD(SharePopUp, levelNumbers, message, Coins)
QV_JSON_RECORD(AdsDelay, AdToAdDelay, LevelCompletedDelay, LevelFailedDelay)
QV_JSON_RECORD(Version, armv7, x86)
QV_JSON_RECORD(ExitGame, gameLink, gamePackage)
QV_JSON_RECORD(BaseData, InterstitialAdsShowingType, RewardedAdsShowingType,
               BackupRotationalInterstitialAdsCount, BackupRotationalRewardedAdsCount, MenuAds, VideoAds,
               RewardVideoAds, InterstitialAds, Promo, Share, RatePopUp, SharePopUp, AdsDelay,
               isBannerAdAvailable, isMiniBannerAdAvailable, isAdaptiveBannerAdAvailable, version, isalterAds,
               ExitGame, exitPageAdType, MoreGames)

}  // namespace qv
