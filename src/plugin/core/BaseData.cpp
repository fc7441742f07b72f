#include "plugin/core/BaseData.h"

#include "plugin/core/JsonFields.h"

namespace qv {

QV_JSON_RECORD(Promo, isEnabled, PromoCoins, PromoCode)
QV_JSON_RECORD(Share, FacebookShare, WhatsAppShare, TwitterShare)
QV_JSON_RECORD(RatePopUp, isEnabled, levelNumbers, message, Coins, isNotNowButton)
QV_JSON_RECORD(SharePopUp, levelNumbers, message, Coins)
QV_JSON_RECORD(AdsDelay, AdToAdDelay, LevelCompletedDelay, LevelFailedDelay)
QV_JSON_RECORD(Version, armv7, x86)
QV_JSON_RECORD(ExitGame, gameLink, gamePackage)
QV_JSON_RECORD(BaseData, InterstitialAdsShowingType, RewardedAdsShowingType, BackupRotationalInterstitialAdsCount,
               BackupRotationalRewardedAdsCount, MenuAds, VideoAds, RewardVideoAds, InterstitialAds, Promo, Share,
               RatePopUp, SharePopUp, AdsDelay, isBannerAdAvailable, isMiniBannerAdAvailable,
               isAdaptiveBannerAdAvailable, version, isalterAds, ExitGame, exitPageAdType, MoreGames)

}  // namespace qv
