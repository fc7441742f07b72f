#pragma once
// The platform services a running game needs besides the engine: settings overrides from the command
// line, the offline switch, the desktop stand-ins of outside services, and the network completions pumped
// into the frame.
#include "platform/app/AppOptions.h"

namespace qv {

class Engine;

class PlatformServices {
public:
    // Applies the options and joins the engine's frame. Call once after the engine exists.
    static void Start(const AppOptions& options, Engine& engine);
    // Headless frames take no real time; while HTTP requests are in flight this waits one frame's length
    // of real time, so game-time time-outs (the 10 s connectivity limit) do not outrun the network.
    static void PaceHeadlessFrame(double frameTime);
    // Leaves the frame and shuts the network client down (no callback runs afterwards).
    static void Stop(Engine& engine);
};

}  // namespace qv
