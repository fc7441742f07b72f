#pragma once
// A headless ride: a fresh engine on the deterministic clock (by default one physics step per frame), a world
// loaded, the chosen vehicle, and what the ride did, frame by frame.
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "ride/MobileControls.h"
#include "ride/PlayerMove.h"
#include "ride/UIHandler.h"
#include "ride/VehicleInst.h"
#include "showroom/ThirdPersonController.h"
#include "support/TestApp.h"

namespace qv::test {

inline bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// What happened during a ride, in game seconds since the scene loaded (-1: never).
struct RideLog {
    double groundAt = -1, ragdollAt = -1, standUpAt = -1, completeAt = -1, tryAgainAt = -1,
           cameraShiftAt = -1;
    int completeCalls = 0, tryAgainCalls = 0;
    bool nan = false, fellThrough = false, activated = false;
    float lowestY = 1e9f, topSpeed = 0;
    Vector3 groundPosition;  // where the ending's contact happened
    bool ended() const { return completeAt >= 0 || tryAgainAt >= 0; }
};

class RideApp {
public:
    static constexpr double kStep = 0.02;  // one frame is one physics step

    explicit RideApp(const std::string& vehicle, double frameTime = kStep) : app_((Silence(), frameTime)) {
        ThirdPersonController::currentVehicleName = vehicle;
        PlayerMove::CameraShift = false;
    }
    ~RideApp() { ThirdPersonController::currentVehicleName.clear(); }

    TestApp& app() { return app_; }
    void Load(const std::string& scene) {
        app_.runner().LoadScene(scene);
        app_.Frame();
        start_ = Time::time;
        vehicle_ = VehicleInst::instance ? VehicleInst::instance->activeVehicle() : nullptr;
        log.activated = vehicle_.get() != nullptr;
    }
    GameObject* vehicle() const { return vehicle_.get(); }
    PlayerMove* move() const { return vehicle_ ? vehicle_->GetComponent<PlayerMove>() : nullptr; }
    double now() const { return Time::time - start_; }

    // One frame, noting what changed.
    void Step() {
        app_.Frame();
        const double t = now();
        if (PlayerMove* pm = move()) {
            if (log.cameraShiftAt < 0 && PlayerMove::CameraShift) log.cameraShiftAt = t;
            if (log.groundAt < 0 && !pm->Once) {
                log.groundAt = t;
                log.groundPosition = vehicle_->transform().position();
            }
            if (log.ragdollAt < 0 && pm->Rag) log.ragdollAt = t;
            if (log.standUpAt < 0 && pm->StandUpObj) log.standUpAt = t;
        }
        if (GameObject* v = vehicle_.get(); v && v->activeInHierarchy()) {
            Vector3 p = v->transform().position();
            if (!Finite(p)) log.nan = true;
            log.lowestY = std::min(log.lowestY, p.y);
            if (p.y < -5.0f) log.fellThrough = true;
            if (auto* rb = v->GetComponent<Rigidbody>()) {
                if (!Finite(rb->velocity())) log.nan = true;
                log.topSpeed = std::max(log.topSpeed, rb->velocity().magnitude());
            }
        }
        if (auto* ui = UIHandler::instance.get()) {
            if (ui->levelCompleteCalls > log.completeCalls && log.completeAt < 0) log.completeAt = t;
            if (ui->tryAgainCalls > log.tryAgainCalls && log.tryAgainAt < 0) log.tryAgainAt = t;
            log.completeCalls = ui->levelCompleteCalls;
            log.tryAgainCalls = ui->tryAgainCalls;
        }
    }
    // Holds the accelerator and rides until the ride ends (and `after` seconds more) or `limit` passes.
    void RideHoldingAccelerator(double limit, double after = 0.0) {
        if (auto* mc = MobileControls::instance.get()) mc->AccPointerDown();
        while (now() < limit && !log.ended()) Step();
        const double until = now() + after;
        while (now() < until) Step();
    }

    RideLog log;

private:
    // No speakers in tests: sound plays on the silent driver.
    static void Silence() { setenv("SDL_AUDIODRIVER", "dummy", 0); }
    TestApp app_;
    Ref<GameObject> vehicle_;
    double start_ = 0;
};

}  // namespace qv::test
