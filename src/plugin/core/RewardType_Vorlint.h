#pragma once
#include <functional>

namespace qv {

// The purpose of a rewarded video.
enum class RewardType_Vorlint {
    Revive = 0,
    DoubleReward = 1,
    Coins = 2,
    Unlock = 3,
    WatchToResume = 4,
    CoinsInGame = 5,
    FreeGift = 6,
    FreeKey = 7,
    FreeSpin = 8,
    DailyBonus2XClaim = 9,
    Score2XClaim = 10,
    SkipMission = 11,
    FreeStuff = 12,
    WingsFree = 13,
    FreeCoins1000 = 14,
    GiftBox2XClaim = 15
};

// One-shot: true when the reward was earned, false when the video was closed early.
using RewardVideoCallback = std::function<void(bool)>;

}  // namespace qv
