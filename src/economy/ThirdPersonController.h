#pragma once
// The ride hand-over (ThirdPersonController::currentVehicleName and ::LevelNum) lives on the showroom's
// controller; this header is kept so that code reading the hand-over needs no other include.
#include "showroom/ThirdPersonController.h"
