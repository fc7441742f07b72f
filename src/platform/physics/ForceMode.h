#pragma once
// How AddForce and AddTorque interpret their vector.
namespace qv {

enum class ForceMode {
    Force = 0,           // continuous, mass-dependent (N), over the next step
    Acceleration = 5,    // continuous, ignores mass (m/s²)
    Impulse = 1,         // instant, mass-dependent (N·s): velocity changes by impulse / mass at once
    VelocityChange = 2,  // instant, ignores mass (m/s)
};

}  // namespace qv
