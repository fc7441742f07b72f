/*
 * Pays out a finished ride and runs its result panel. OnEnable settles RewardCash, credits it and
 * schedules the stars; Start then counts the completion in the "LCCount" preference, which decides
 * the achievement, feeds the rating prompt and tells OnNextClick whether to show the
 * congratulations. The remaining handlers lead to other scenes, rewarded videos or sharing, and
 * calls on the plugin manager are skipped when there is none.
 */
#include "ride/LevelCompleteHandler.h"

#include "economy/CostsManager.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Settings.h"
#include "plugin/core/PluginManager.h"
#include "plugin/social/GPGSIds.h"
#include "ride/ResultPanels.h"

namespace qv {

// Gives "" between the steps: 15 returns the mirror monster achievement, 16 nothing.
std::string LevelCompleteHandler::AchievementForCompletions(int count) {
    switch (count) {
        case 10:
            return ::GPGSIds::achievement_entertainer;
        case 15:
            return ::GPGSIds::achievement_mirror_monster;
        case 20:
            return ::GPGSIds::achievement_funny_stuart;
        case 25:
            return ::GPGSIds::achievement_comic_swap;
        case 30:
            return ::GPGSIds::achievement_ironic_superstar;
        case 35:
            return ::GPGSIds::achievement_moonstruck;
        case 40:
            return ::GPGSIds::achievement_cool_rocker;
        default:
            return "";
    }
}

using namespace ResultPanels;

void LevelCompleteHandler::Awake() {
    if (!PlayerPrefs::HasKey("LCCount")) PlayerPrefs::SetInt("LCCount", 0);
}

void LevelCompleteHandler::OnEnable() {
    // A replay or a screenshot can ask for a given reward; the game draws it.
    int fixed = Settings::GetInt("LevelCompleteHandler.RewardCash", -1);
    // A setting counts only from 500 to 999; the default of -1 falls outside and leads to the
    // random draw. Range leaves out its upper bound, so both ways give the same span.
    RewardCash = (fixed >= 500 && fixed <= 999) ? fixed : Random::Range(500, 1000);
    // Credited before UpdateLCTotalCash runs, so the total shown already includes this reward.
    CostsManager::AddCash(RewardCash);
    if (Text* t = RewardCashText.get()) t->text = std::to_string(RewardCash);
    if (auto* pm = Plugin()) pm->PushScoreToLeaderboard(::GPGSIds::leaderboard_best_score, RewardCash);
    PopIn(anims);
    UpdateLCTotalCash();
    // The thresholds add up: 750 schedules the first star at 1.0 s and the second at 1.2 s, and
    // 950 also the third at 1.4 s.
    if (RewardCash >= 500) QV_INVOKE(Star1Anim, 1.0f);
    if (RewardCash >= 700) QV_INVOKE(Star2Anim, 1.2f);
    if (RewardCash >= 900) QV_INVOKE(Star3Anim, 1.4f);
    QV_INVOKE(PlayButtonOn, 1.0f);
}

void LevelCompleteHandler::Start() {
    if (DoubleRewardButton && DoubleRewardButton->activeSelf()) QV_INVOKE(PunchAnims, 2.0f);
    instance = this;
    if (auto* pm = Plugin()) {
        pm->SetReachedPage(Page::Level_Completed);
        pm->ShowLevelCompletedInterstitialAd();
    }
    // Stored before Rate and OnNextClick read it, so both see this completion included; the first
    // one ever stores 1.
    int count = PlayerPrefs::GetInt("LCCount") + 1;
    PlayerPrefs::SetInt("LCCount", count);
    std::string achievement = AchievementForCompletions(count);
    if (!achievement.empty())
        if (auto* pm = Plugin()) pm->UnlockAchievment(achievement);
    QV_INVOKE(Rate, 1.0f);
}

void LevelCompleteHandler::Star1Anim() {
    if (RewardStar1) RewardStar1->SetActive(true);
}
// Lights the lower star as well, so a higher star never shows without those below it.
void LevelCompleteHandler::Star2Anim() {
    Star1Anim();
    if (RewardStar2) RewardStar2->SetActive(true);
}
void LevelCompleteHandler::Star3Anim() {
    Star2Anim();
    if (RewardStart3) RewardStart3->SetActive(true);
}

void LevelCompleteHandler::PlayButtonOn() {
    ResultPanels::PlayButtonOn(PlayButton);
}
void LevelCompleteHandler::PunchAnims() {
    // The handle is kept so that OnDoubleRewardClick can stop the pulse.
    pulse_ = ResultPanels::PunchAnims(DoubleRewardButton);
}

void LevelCompleteHandler::Rate() {
    if (auto* pm = Plugin()) pm->ShowRatePopUp(PlayerPrefs::GetInt("LCCount"));
}

void LevelCompleteHandler::UpdateLCTotalCash() {
    if (Text* t = TotalCash.get()) t->text = std::to_string(CostsManager::GetAvaliableCash());
}

void LevelCompleteHandler::DoubleRewardCal() {
    DoubleCash = RewardCash;
    // OnEnable has already paid RewardCash once, so the same sum again doubles it: a reward of 640
    // comes to 1280.
    CostsManager::AddCash(RewardCash);
    if (auto* pm = Plugin()) pm->ShowToast("Reward Cash Added Succesfully");
    UpdateLCTotalCash();
    DoubleRewardInterOff();
}

void LevelCompleteHandler::DoubleRewardInterOff() {
    SetInteractable(DoubleRewardButton, false);
}

void LevelCompleteHandler::OnNextClick() {
    ButtonSound();
    // Start has already raised the count, so 1 means the first completion. If CongratsBG is not
    // set, the showroom loads at once.
    if (PlayerPrefs::GetInt("LCCount") == 1 && CongratsBG)
        CongratsBG->SetActive(true);
    else
        SceneManager::LoadScene("VehicleSelection");
}

void LevelCompleteHandler::OnHomeClick() {
    ButtonSound();
    SceneManager::LoadScene("menu");
}

void LevelCompleteHandler::OnDoubleRewardClick() {
    ButtonSound();
    ShowRewardedVideo(&DoubleRewardCallback);
    StopPulse(pulse_, DoubleRewardButton);
    // A tap in the first 2 s comes before PunchAnims has run, so there is no pulse to stop yet;
    // cancelling the pending call keeps it from starting afterwards.
    CancelInvoke("PunchAnims");
}

void LevelCompleteHandler::OnFreeCashClick() {
    ShowRewardedVideo(&FreeCashCallback);
}

void LevelCompleteHandler::OnMoreGamesClick() {
    if (auto* pm = Plugin()) pm->MoreGames();
}
void LevelCompleteHandler::FShare() {
    if (auto* pm = Plugin()) pm->NativeShare(NativeShare::FACEBOOK);
}
void LevelCompleteHandler::FLike() {
    Like("No Internet");
}

}  // namespace qv
