#pragma once
// A ride on the Beach world brought to the moment the bench measures: the rider has just been thrown off
// as a ragdoll, which tumbles beside the vehicle.
#include <cstdlib>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "ride/MobileControls.h"
#include "ride/PlayerMove.h"
#include "showroom/ThirdPersonController.h"

namespace qv::bench {

// Loads the world and rides until the ragdoll exists; false when it never came.
template <class Runner>
bool RideToRagdoll(Runner& runner, Engine& engine, const std::string& vehicle = "BathTub") {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ThirdPersonController::currentVehicleName = vehicle;
    PlayerMove::CameraShift = false;
    engine.LoadSceneNow("Beach");
    runner.Frame(1.0 / 50);
    if (auto* mc = MobileControls::instance.get()) mc->AccPointerDown();
    for (int i = 0; i < 50 * 30; ++i) {
        runner.Frame(1.0 / 50);
        if (PlayerMove* pm = PlayerMove::instance.get(); pm && pm->RagDollOnce) return true;
    }
    return false;
}

}  // namespace qv::bench
