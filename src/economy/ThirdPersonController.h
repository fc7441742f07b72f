#pragma once
// The ride hand-over: the showroom writes the chosen vehicle and the drawn world before it loads the world;
// the ride only reads them. Process-wide, so they survive scene loads.
#include <string>

struct ThirdPersonController {
    // Catalogue name of the vehicle to ride ("WheelChair" ... "Toilet").
    static inline std::string currentVehicleName;
    // Index of the drawn world in the showroom's list of world scenes (0 "Beach" ... 5 "Jungle").
    static inline int LevelNum = 0;
};
