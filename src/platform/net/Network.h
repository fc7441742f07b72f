#pragma once

namespace qv {

// Process-wide offline switch (the game's --offline flag). While offline, reachability reports
// NotReachable and every request fails at once at the network level without touching the network.
class Network {
public:
    static void SetOffline(bool offline);
    static bool IsOffline();
};

}  // namespace qv
