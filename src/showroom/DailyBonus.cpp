/*
 * Stages the gift and pays it out. Start reads the stored step: 0 sets up the introduction and the
 * first bonus, any other value leaves the gift to the 24-hour check. Entering the trigger zone
 * offers the claim button, and BonusCollect moves the step on, restarts the timer, pays and clears
 * the stage. The talk is a chain of coroutines and delayed calls, steered by the static count and
 * the stored step.
 */
#include "showroom/DailyBonus.h"

#include "economy/CostsManager.h"
#include "economy/DeviceClock.h"
#include "economy/TimeSpan.h"
#include "platform/core/Transform.h"
#include "platform/core/Tween.h"
#include "platform/physics/BoxCollider.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Text3D.h"
#include "plugin/core/PluginManager.h"
#include "showroom/GameSound.h"
#include "showroom/ThirdPersonController.h"
#include "showroom/TypedText.h"

using namespace qv;

namespace {
void SetActive(const Ref<GameObject>& go, bool on) {
    if (auto* g = go.get()) g->SetActive(on);
}
// PlayerPrefs gives 0 for a missing key, so an unset language counts as the first.
bool FirstLanguage() {
    return PlayerPrefs::GetInt("LanguageIndex") == 0;
}
}  // namespace

void DailyBonus::Awake() {
    if (!PlayerPrefs::HasKey(StepKey)) PlayerPrefs::SetInt(StepKey, 0);
}

void DailyBonus::Start() {
    GameSound::MuteMusic(false);
    instance = this;
    const int step = PlayerPrefs::GetInt(StepKey);
    if (step != 0) {
        GameSound::BGMusic(GameSound::Music::GamePlay);
        GameSound::MusicVolume(1.0f);
        SetActive(PlaneObj, false);
        SetActive(MaxPlaneObj, false);
    } else {
        SetActive(HomeButton, false);
        SetActive(DailyBonusSetUp, true);
        SetActive(TotalPlaneDailyBonus, true);
        SetActive(DailyBonusPlaneObj, true);
        SetActive(DailyBonusPlaneObj2, false);
        CheckForText();
        SetActive(Controls, false);
        // Once PlayerInstFirst is cleared, the introduction is skipped and the controls come back
        // at once.
        if (PlayerInstFirst) {
            StartCoroutine(RoseSpeak(0));
        } else {
            SetActive(Controls, true);
            SetActive(PlaneObj, false);
            SetActive(MaxPlaneObj, false);
        }
        SetActive(GlowParticle, true);
        GameSound::MusicVolume(0.09f);
        SetTriggerZone(true);
        TurnBase();
    }
    // GetTimer gives 0 without a stored claim time, so a first visit does not pass here and relies
    // on the branch above.
    if (GetTimer() >= 24.0) {
        SetActive(TotalPlaneDailyBonus, true);
        SetActive(DailyBonusSetUp, true);
        CheckForText();
        SetActive(GlowParticle, true);
        SetActive(GiftBox, true);
        SetTriggerZone(true);
        TurnBase();
    }
}

void DailyBonus::SetTriggerZone(bool enabled) {
    if (auto* zone = GetComponent<BoxCollider>()) zone->SetEnabled(enabled);
}

void DailyBonus::TurnBase() {
    auto* base = Base.get();
    if (!base) return;
    // Clears an earlier endless turn so that two never drive the same rotation; SetTarget below
    // ties the tween to the object that Kill names.
    Tweens::Kill(*base);
    Tweens::LocalRotateTo(base->transform(), {0, 360, 0}, 5.0f)
        ->SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo)
        .SetTarget(*base);
}

void DailyBonus::StopBase() {
    if (auto* base = Base.get()) Tweens::Kill(*base);
}

void DailyBonus::OnTriggerEnter(Collider&) {
    SetActive(ClaimButton, true);
}
void DailyBonus::OnTriggerExit(Collider&) {
    SetActive(ClaimButton, false);
}

double DailyBonus::GetTimer() {
    // A time that cannot be read (another format, a damaged value) counts as absent: no time has passed.
    auto stored = DeviceClock::FromLocalText(PlayerPrefs::GetString(TimeKey));
    if (!stored) return 0.0;
    // Fractions count: 23 h 59 min is 23.98 and still too early. A clock set back before the claim
    // gives a negative value, which also fails the 24-hour test.
    return TimeSpan::FromDuration(DeviceClock::Now() - *stored).TotalHours();
}

void DailyBonus::StartTimer() {
    PlayerPrefs::SetString(TimeKey, DeviceClock::ToLocalText(DeviceClock::Now()));
}

void DailyBonus::CheckForText() {
    if (!FirstLanguage()) {
        if (CashPlane) CashPlane->gameObject().SetActive(false);
        SetActive(DailyBonusPlaneObj, false);
    } else {
        if (CashPlane) CashPlane->gameObject().SetActive(true);
        SetActive(DailyBonusPlaneObj, true);
        SetActive(DailyBonusPlaneObj2, false);
    }
    SetActive(TotalPlaneDailyBonus, true);
    // The amount on show is for the next claim: step 0 reads 1000, step 6 reads 7000.
    const int step = PlayerPrefs::GetInt(StepKey);
    if (step >= 0 && step <= 6 && CashPlane) CashPlane->text = std::to_string(BonusCash(step));
}

void DailyBonus::BonusCollect() {
    const int s = PlayerPrefs::GetInt(StepKey);
    if (s < 0 || s > 6) return;
    if (s == 0) SetActive(HomeButton, true);
    GameSound::Click();
    // Step 6 is the ceiling, so later claims go on paying 7000. s keeps the old step for the
    // payment: at s = 2 the store moves to 3 and 3000 is paid.
    if (s < 6) PlayerPrefs::SetInt(StepKey, s + 1);
    // Started after the step is stored: when Rose's line ends, RoseSpeak finds step 1 and lets
    // MaxFinalWords follow.
    if (s == 0) StartCoroutine(RoseSpeak(3));
    SetActive(GlowParticle, false);
    StartTimer();
    SetTriggerZone(false);
    StopBase();
    const int cash = BonusCash(s);
    CostsManager::AddCash(cash);
    if (auto* pm = PluginManager::Instance.get()) pm->ShowToast(CashAddedText(cash));
    SetActive(DailyBonusPlaneObj, false);
    SetActive(ClaimButton, false);
    if (CashPlane) CashPlane->gameObject().SetActive(false);
    SetActive(TotalPlaneDailyBonus, false);
    if (auto* c = ThirdPersonController::instance.get()) c->CashUpdate();
}

Routine DailyBonus::RoseSpeak(int N) {
    GameSound::Conservation(N);
    if (TextObj) TextObj->text.clear();
    SetActive(MaxPlaneObj, false);
    SetActive(PlaneObj, true);
    for (const std::string& ch : Utf8Characters(SpokenLine(BonusConv[N]))) {
        if (TextObj) TextObj->text += ch;
        co_await Seconds(0.07);
    }
    // After the greeting count is 1 and Max answers; EndOftheMaxTalk has raised it to 2 before
    // Rose's next line ends, which keeps the two from looping.
    if (count <= 1) StartCoroutine(MaxSpeak(1));
    if (PlayerPrefs::GetInt(StepKey) == 1) StartCoroutine(MaxFinalWords());
}

Routine DailyBonus::MaxSpeak(int Num) {
    GameSound::Conservation(Num);
    SetActive(PlaneObj, false);
    SetActive(MaxPlaneObj, true);
    // Split by character, not byte: the apostrophe in Max's line takes three bytes in UTF-8 and
    // must arrive whole. 20 characters at 0.125 s take 2.5 s.
    for (const std::string& ch : Utf8Characters(SpokenLine(BonusConv[Num]))) {
        if (MaxTextObj) MaxTextObj->text += ch;
        co_await Seconds(0.125);
    }
    QV_INVOKE(EndOftheMaxTalk, 0.3f);
}

Routine DailyBonus::MaxFinalWords() {
    GameSound::Conservation(4);
    if (PlaneObj && PlaneObj->activeSelf()) PlaneObj->SetActive(false);
    SetActive(MaxPlaneObj, true);
    if (MaxTextObj) MaxTextObj->text.clear();
    for (const std::string& ch : Utf8Characters(SpokenLine(BonusConv[4]))) {
        if (MaxTextObj) MaxTextObj->text += ch;
        co_await Seconds(0.125);
    }
    QV_INVOKE(MaxPlaneFinalOff, 0.6f);
}

void DailyBonus::EndOftheMaxTalk() {
    SetActive(MaxPlaneObj, false);
    StartCoroutine(RoseSpeak(2));
    ++count;
    // The 9 s run from the start of Rose's reply, not from its end.
    QV_INVOKE(ControlsOn, 9.0f);
}

void DailyBonus::ControlsOn() {
    SetActive(Controls, true);
}

// Ends the talk that follows the first claim and undoes the 0.09 music volume set in Start.
void DailyBonus::MaxPlaneFinalOff() {
    SetActive(MaxPlaneObj, false);
    SetActive(Controls, true);
    GameSound::MusicVolume(1.0f);
}
