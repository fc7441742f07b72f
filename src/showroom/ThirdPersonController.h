#pragma once
// The showroom's controller on the rider character: bumping into a vehicle selects it and shows how it can
// be had (price, videos still to watch, the time left on its lock, or Play), turns it a little and, while
// it is locked, spawns the salesperson. Play hands the vehicle and a drawn world over to the ride.
// One per showroom scene; the statics live for the whole run of the app.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace qv {
class Text;
}

class ThirdPersonController : public qv::Component {
public:
    static inline qv::Ref<ThirdPersonController> instance;
    // The name passed to the latest selection; the salesperson reads it when it starts.
    static inline std::string SString;
    // The object the latest watch-video request was made for; the video's callback acts on it.
    static inline std::string MYSTRING;
    // Hand-over to the ride: catalogue name of the vehicle to ride ("WheelChair" ... "Toilet").
    static inline std::string currentVehicleName;
    // Hand-over to the ride: index into Worlds of the world loaded (0 "Beach" ... 5 "Jungle").
    static inline int LevelNum = 0;

    // Scene settings.
    std::vector<std::string> Worlds{"Beach", "City", "Desert", "Flush", "Blender", "Jungle"};
    // 0 the DustBin panel, 1 a panel only ever hidden, 2 the unlock card, 3 the time-lock panel.
    std::vector<qv::Ref<qv::GameObject>> UnlockDescriptions;
    std::vector<qv::Ref<qv::GameObject>> WatchVideoButton;
    float BaseRotateSpeed = 30.0f;
    qv::Prefab SalesPersons;
    qv::Prefab InstantiateParticle;
    qv::Ref<qv::GameObject> PlayButton;
    qv::Ref<qv::GameObject> Loading;
    qv::Ref<qv::GameObject> StoreBg;
    qv::Ref<qv::Text> WatchVideoCount;
    qv::Ref<qv::Text> VehicleAmount;
    qv::Ref<qv::Text> TotalCost;
    std::vector<qv::Ref<qv::GameObject>> WhaNFB;
    bool CanInstantiate = true;

    // Run-time state.
    std::string _selected_Vehicle_name;
    qv::Ref<qv::GameObject> mygameobject;
    qv::Ref<qv::GameObject> Temp;
    qv::Ref<qv::GameObject> TempParticle;
    qv::Vector3 V;

    void Start() override;
    void OnCollisionEnter(qv::Collision& collision) override;
    void OnCollisionExit(qv::Collision& collision) override;

    void FindHitGameObj(const std::string& S);
    void VehicleToRotate(qv::GameObject& Obj);
    void SalesGirlInst(qv::GameObject& Objj);
    void VideoCouneDecrementOnCilck();
    void VehicliBuyButtonClick();
    void FBShareToUnlockVehicle();
    void WhatsappShareToUnlokVehicle();
    void UnlockVeh();
    void StartDriveClick();
    void OnHomeClick();
    void OnPlusClick();
    void CashUpdate();
    void OffAll();

private:
    void LeaveVehicle();
    qv::GameObject* Panel(int index) const;
    qv::GameObject* CardBody() const;
    void Card(int a, int b);  // 1 on, 0 off, -1 kept
    void TimerOn();
    void Play();
    void PlayT();
    void Turn();
    void Spawn();
    void Price(const std::string& S);
    void Count(const std::string& S);
    void Videos(bool on);
    void LockCheck(const std::string& S, int form);  // 0 days (by the vehicle's deadline), 1 hours, 2 minutes
    void SetLockText(const std::string& text);
};
