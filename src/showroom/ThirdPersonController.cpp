/*
 * Turns collisions with showroom objects into a selection and the matching screen. A collision
 * stores the object and passes its name to FindHitGameObj, which picks a branch by name and builds
 * the screen from the small helpers; the end of a collision runs LeaveVehicle, which undoes it.
 * Button handlers work on what the collision left behind: the selected name for buying, sharing
 * and driving, the touched object for videos. Cash, video counts and unlock records live in
 * CostsManager, so a changed record reaches the screen when FindHitGameObj runs again.
 */
#include "showroom/ThirdPersonController.h"

#include <algorithm>

#include "economy/CostsManager.h"
#include "economy/SaveDate.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/net/Reachability.h"
#include "platform/physics/Collision.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "plugin/core/PluginManager.h"
#include "plugin/social/GPGSIds.h"
#include "showroom/DailyBonus.h"
#include "showroom/GameSound.h"
#include "showroom/LockText.h"
#include "showroom/TypedText.h"

using namespace qv;

namespace {
bool IsCatalogueName(const std::string& s) {
    return CostsManager::CatalogueIndex(s) >= 0;
}
bool NetworkReachable() {
    return Reachability::Current() != NetworkReachability::NotReachable;
}
void SetActive(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
// Gives null for a missing parent or an index past the last child, and SetActive ignores null, so
// the panel helpers can chain lookups without checks. The index must not be negative.
GameObject* Child(GameObject* go, int i) {
    if (!go || i >= go->transform().childCount()) return nullptr;
    return &go->transform().GetChild(i).gameObject();
}
}  // namespace

void ThirdPersonController::Start() {
    instance = this;
    // Only a count of exactly 1 moves the character to a random spot and switches the controls on.
    // With no spots in the list both steps are skipped.
    if (PlayerPrefs::GetInt("LCCount") == 1 && !WhaNFB.empty()) {
        if (auto* spot = WhaNFB[Random::Range(0, static_cast<int>(WhaNFB.size()))].get())
            transform().SetPosition(spot->transform().position());
        if (auto* bonus = DailyBonus::instance.get())
            if (auto* controls = bonus->Controls.get()) controls->SetActive(true);
    }
    CashUpdate();
}

void ThirdPersonController::OnCollisionEnter(Collision& collision) {
    if (!collision.gameObject) return;
    // Must be set before FindHitGameObj, because Turn and Spawn take the object from here and not
    // from the name.
    mygameobject = collision.gameObject;
    FindHitGameObj(collision.gameObject->name);
}

void ThirdPersonController::OnCollisionExit(Collision&) {
    LeaveVehicle();
}

// A scene with fewer panels gets null here, and the callers then do nothing for that panel.
GameObject* ThirdPersonController::Panel(int index) const {
    return index < static_cast<int>(UnlockDescriptions.size()) ? UnlockDescriptions[index].get() : nullptr;
}
GameObject* ThirdPersonController::CardBody() const {
    return Child(Panel(2), 0);
}

// Panel 2 and its body are both switched on, since Play and LeaveVehicle hide only the body.
// Card(0, -1) turns the body's child 1 off and leaves child 2 as it was.
void ThirdPersonController::Card(int a, int b) {
    SetActive(Panel(2), true);
    GameObject* body = CardBody();
    SetActive(body, true);
    if (a >= 0) SetActive(Child(body, 1), a == 1);
    if (b >= 0) SetActive(Child(body, 2), b == 1);
}

void ThirdPersonController::TimerOn() {
    SetActive(Panel(3), true);
    SetActive(Child(Panel(3), 0), true);
}

void ThirdPersonController::Turn() {
    if (auto* obj = mygameobject.get()) VehicleToRotate(*obj);
}
void ThirdPersonController::Spawn() {
    if (auto* obj = mygameobject.get()) SalesGirlInst(*obj);
}

void ThirdPersonController::Play() {
    SetActive(PlayButton.get(), true);
    SetActive(CardBody(), false);
    Turn();
}

// The counterpart of Play for vehicles on the time-lock panel: it hides the panel and its first
// child, the two objects TimerOn shows.
void ThirdPersonController::PlayT() {
    SetActive(PlayButton.get(), true);
    SetActive(Panel(3), false);
    SetActive(Child(Panel(3), 0), false);
    Turn();
}

void ThirdPersonController::Price(const std::string& S) {
    if (VehicleAmount) VehicleAmount->text = std::to_string(CostsManager::GetVehiclesCost(S));
    CashUpdate();
}

void ThirdPersonController::Count(const std::string& S) {
    if (WatchVideoCount) WatchVideoCount->text = std::to_string(CostsManager::GetVideoCount(S));
}

// The test is activeInHierarchy, so a button under a hidden panel already counts as off and keeps
// its own flag. Show the panel before calling Videos(false), or the button would appear together
// with the panel.
void ThirdPersonController::Videos(bool on) {
    for (auto& ref : WatchVideoButton) {
        GameObject* b = ref.get();
        if (!b) continue;
        if (on && !b->activeInHierarchy()) b->SetActive(true);
        if (!on && b->activeInHierarchy()) b->SetActive(false);
    }
}

void ThirdPersonController::SetLockText(const std::string& text) {
    if (auto* holder = Child(Panel(3), 0))
        if (auto* label = holder->GetComponentInChildren<Text>(true)) label->text = text;
}

// With form 0 the name picks one of three deadlines; forms 1 and 2 replace that time and its text
// form. SkateBoard comes with form 1 and Toilet with form 2.
void ThirdPersonController::LockCheck(const std::string& S, int form) {
    TimeSpan R;
    LockText::Form f = LockText::Form::Days;
    if (S == "DashingCar")
        R = SaveDateTimers::Get_ten_days_ToUnlock();
    else if (S == "GoKarting")
        R = SaveDateTimers::Get_sevendays_ToUnlock();
    else if (S == "JCB")
        R = SaveDateTimers::Get_threedays_ToUnlock();
    if (form == 1) {
        R = SaveDateTimers::GetHoursToUnlock();
        f = LockText::Form::Hours;
    } else if (form == 2) {
        R = SaveDateTimers::GetMinToUnlockTimeDiff();
        f = LockText::Form::Minutes;
    }
    // The caller has read the unlock record before this call, so a lock that expires here is
    // recorded now and Play appears at the next selection.
    if (LockText::Expired(f, R))
        CostsManager::UnLockVehicle(S);
    else
        SetLockText(LockText::Format(f, R));
}

void ThirdPersonController::FindHitGameObj(const std::string& S) {
    // Set for every object touched, even one that is no vehicle, while _selected_Vehicle_name
    // below changes only for catalogue names.
    SString = S;
    if (auto* sales = Temp.get()) {
        sales->transform().LookAt(transform());
        Vector3 e = sales->transform().eulerAngles();
        // LookAt may also tilt the salesperson up or down; keeping only the yaw leaves the figure
        // upright.
        V = {0, e.y, 0};
        sales->transform().SetEulerAngles(V);
    }
    if (!IsCatalogueName(S)) return;
    _selected_Vehicle_name = S;

    const bool record = CostsManager::IsVUnLocked(S);
    // True when no videos are left to watch or the vehicle is already unlocked. A locked vehicle
    // with 2 videos left gives false and gets the card; at 0 it gets Play although its record is
    // still locked.
    const bool videos = CostsManager::GetVideoCount(S) < 1 || record;

    if (S == "WheelChair") {
        SetActive(PlayButton.get(), true);
    } else if (S == "BathTub") {
        Play();
    } else if (S == "DustBin") {
        if (record) {
            SetActive(PlayButton.get(), true);
            SetActive(Panel(0), false);
            SetActive(CardBody(), false);
            Turn();
        } else {
            SetActive(Panel(0), true);
            Videos(false);
            Price(S);
            Turn();
            Spawn();
        }
    } else if (S == "KidKart" || S == "RodeBody" || S == "Stretcher" || S == "MonsterSkateBoard" ||
               S == "RoundChair" || S == "Sofa" || S == "WoodenBody") {
        // These vehicles are had for cash: the unlock record alone decides between Play and the
        // card with the price. The video vehicles further down test videos instead.
        if (record) {
            Play();
        } else {
            Card(1, 0);
            Turn();
            Spawn();
            Price(S);
        }
    } else if (S == "Train") {
        if (record) {
            Play();
        } else {
            Card(1, 0);
            Videos(false);
            Turn();
            Spawn();
            Price(S);
        }
    } else if (S == "GrillBody" || S == "OfficeChair") {
        if (videos) {
            Play();
        } else {
            Card(1, 0);
            Turn();
            Spawn();
            Count(S);
            Videos(true);
        }
    } else if (S == "TrashBoxLarge" || S == "ShopTrolly") {
        if (videos) {
            Play();
        } else {
            Card(0, -1);
            Turn();
            Spawn();
            Count(S);
            Videos(true);
        }
    } else if (S == "MarketTrolly") {
        if (videos) {
            SetActive(Child(Panel(2), 1), true);
            Play();
        } else {
            Card(0, 1);
            Turn();
            Spawn();
            Count(S);
            Videos(true);
        }
    } else if (S == "TrashCart") {
        if (videos) {
            Play();
        } else {
            Card(0, 1);
            Count(S);
            Turn();
            Spawn();
        }
    } else if (S == "DashingCar") {
        if (record) {
            Play();
        } else {
            // The panel goes on before LockCheck writes its label and before Videos tests the
            // buttons, which may depend on their parents being active.
            TimerOn();
            Turn();
            Spawn();
            LockCheck(S, 0);
            Videos(true);
        }
    } else if (S == "GoKarting" || S == "JCB" || S == "SkateBoard") {
        if (record) {
            PlayT();
        } else {
            TimerOn();
            Turn();
            Spawn();
            LockCheck(S, S == "SkateBoard" ? 1 : 0);
            Videos(true);
        }
    } else if (S == "Toilet") {
        if (record) {
            PlayT();
        } else {
            TimerOn();
            LockCheck(S, 2);
            Videos(false);
            Turn();
            Spawn();
        }
    }
}

// Turns the first child, not the object itself. The step is a fixed angle for each call and is not
// scaled by frame time: at 30 degrees a model at yaw 350 goes to 380, the same as 20.
void ThirdPersonController::VehicleToRotate(GameObject& Obj) {
    if (Obj.transform().childCount() == 0) return;
    Transform& model = Obj.transform().GetChild(0);
    Vector3 e = model.eulerAngles();
    model.SetEulerAngles({e.x, e.y + BaseRotateSpeed, e.z});
}

void ThirdPersonController::SalesGirlInst(GameObject& Objj) {
    // Allows one salesperson for each contact. FindHitGameObj can run again during the same
    // contact, after a video or a share, and must not spawn a second one; LeaveVehicle opens the
    // gate again.
    if (!CanInstantiate || !SalesPersons) return;
    CanInstantiate = false;
    Transform& me = transform();
    // For the Train the salesperson stands 2 units to the character's right instead of 6 in front,
    // and no particle is made.
    if (Objj.name == "Train") {
        Temp = &Instantiate(SalesPersons, me.position() + me.right() * 2.0f, Quaternion::identity());
        return;
    }
    Temp = &Instantiate(SalesPersons, me.position() + me.forward() * 6.0f, Quaternion::identity());
    if (InstantiateParticle && Objj.transform().childCount() > 0) {
        Transform& model = Objj.transform().GetChild(0);
        TempParticle = &Instantiate(InstantiateParticle, model.position(), model.rotation());
    }
}

void ThirdPersonController::LeaveVehicle() {
    // With the name empty, a buy click after leaving finds no cost and stops before any cash is
    // taken.
    _selected_Vehicle_name.clear();
    SetActive(PlayButton.get(), false);
    CanInstantiate = true;
    // Panel 2 is left out because only its body is hidden, just below.
    for (int i : {0, 1, 3})
        if (GameObject* p = Panel(i); p && p->activeSelf()) p->SetActive(false);
    GameObject* body = CardBody();
    SetActive(body, false);
    // The body's children are reset as well, so that a later Card call with -1 finds child 2 off
    // and not as the previous vehicle left it.
    SetActive(Child(body, 1), false);
    SetActive(Child(body, 2), false);
    if (GameObject* sales = Temp.get()) {
        sales->SetActive(false);
        Destroy(*sales);
        if (GameObject* particle = TempParticle.get()) Destroy(*particle);
    }
    Temp = nullptr;
    TempParticle = nullptr;
}

// Works on the touched object, not on the selected name, and drops names outside the catalogue as
// well as WheelChair and DustBin.
void ThirdPersonController::VideoCouneDecrementOnCilck() {
    MYSTRING = mygameobject ? mygameobject->name : std::string();
    if (!IsCatalogueName(MYSTRING) || MYSTRING == "WheelChair" || MYSTRING == "DustBin") return;
    auto* pm = PluginManager::Instance.get();
    if (!pm) return;
    pm->ShowRewardedVideoAd();
    // The showroom may be gone when the video ends. The reference lets the callback check for
    // that; the count is lowered in either case, and only the screen update needs the controller.
    Ref<ThirdPersonController> self = this;
    pm->ShowRewardVideoWithCallback([self](bool result) {
        if (!result) return;
        CostsManager::DecVideoCount(MYSTRING);
        // Rebuilds the screen from the new count: once it is below 1, the vehicles that test
        // videos switch from the card to Play.
        if (auto* c = self.get()) c->FindHitGameObj(MYSTRING);
    });
}

void ThirdPersonController::VehicliBuyButtonClick() {
    const int cost = CostsManager::GetVehiclesCost(_selected_Vehicle_name);
    // A click with nothing selected (the name is no catalogue entry) buys nothing.
    if (cost < 0) return;
    // A balance equal to the cost is enough: 500 cash buys a vehicle that costs 500.
    if (CostsManager::GetAvaliableCash() < cost) {
        if (auto* pm = PluginManager::Instance.get())
            pm->ShowToast(LanguageSeam::TextOrSame("Insufficient Cash"));
        return;
    }
    CostsManager::DeductCash(cost);
    SetActive(CardBody(), false);
    CostsManager::UnLockVehicle(_selected_Vehicle_name);
    SetActive(PlayButton.get(), true);
    SetActive(Child(Panel(0), 0), false);
    // Only these six vehicles bring an achievement; buying any other passes through the loop
    // without a match.
    const std::pair<const char*, std::string> kAchievements[] = {
        {"Toilet", ::GPGSIds::achievement_candy_pie},
        {"GoKarting", ::GPGSIds::achievement_lunatic_punk},
        {"MarketTrolly", ::GPGSIds::achievement_schizo},
        {"OfficeChair", ::GPGSIds::achievement_funny_stuart},
        {"Sofa", ::GPGSIds::achievement_wacky_trickster},
        {"WoodenBody", ::GPGSIds::achievement_nutty_fruitcake}};
    for (const auto& [vehicle, id] : kAchievements)
        if (_selected_Vehicle_name == vehicle)
            if (auto* pm = PluginManager::Instance.get()) pm->UnlockAchievment(id);
}

void ThirdPersonController::FBShareToUnlockVehicle() {
    if (!NetworkReachable()) return;
    if (auto* pm = PluginManager::Instance.get()) pm->NativeShare(NativeShare::FACEBOOK);
    CostsManager::UnLockVehicle(_selected_Vehicle_name);
    // Has to follow the unlock, because it reads the record again to replace the lock or price
    // with Play.
    FindHitGameObj(_selected_Vehicle_name);
}

void ThirdPersonController::WhatsappShareToUnlokVehicle() {
    if (!NetworkReachable()) return;
    CostsManager::UnLockVehicle(_selected_Vehicle_name);
}

void ThirdPersonController::UnlockVeh() {
    CostsManager::UnLockVehicle(_selected_Vehicle_name);
}

void ThirdPersonController::StartDriveClick() {
    GameSound::Click();
    // Both hand-over values are statics, so they outlive this scene's controller. The world is
    // loaded from the same index that is stored, which keeps LevelNum and the loaded scene in
    // step.
    currentVehicleName = _selected_Vehicle_name;
    LevelNum = Random::Range(0, static_cast<int>(Worlds.size()));
    SceneManager::LoadScene(Worlds[LevelNum]);
    // A ride has started: later showroom visits of this run skip the daily-bonus conversation.
    DailyBonus::PlayerInstFirst = false;
    SetActive(Loading.get(), true);
    GameSound::MuteMusic(true);
}

void ThirdPersonController::OnHomeClick() {
    GameSound::Click();
    SceneManager::LoadScene("menu");
}

void ThirdPersonController::OnPlusClick() {
    SetActive(StoreBg.get(), true);
}

void ThirdPersonController::CashUpdate() {
    if (TotalCost) TotalCost->text = std::to_string(CostsManager::GetAvaliableCash());
}

// Hides the first child of each panel and leaves the panels themselves as they are. Card and
// TimerOn switch that child on again along with the panel.
void ThirdPersonController::OffAll() {
    for (auto& p : UnlockDescriptions) SetActive(Child(p.get(), 0), false);
    if (PlayButton && PlayButton->activeSelf()) PlayButton->SetActive(false);
}
