#pragma once

#include <optional>

struct ifaddrs;

namespace qv {

// What kind of connection the device could use. It says that a connection is possible, not that the
// internet answers.
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// The device's reachability state. Thread-safe.
class Reachability {
public:
    // Offline mode wins, then the override, then the system's interfaces.
    static NetworkReachability Current();

    // Replaces the system's answer (settings, tests); std::nullopt returns to the system's answer.
    static void SetOverride(std::optional<NetworkReachability> reachability);
    static std::optional<NetworkReachability> Override();

    // The desktop rule: some non-loopback interface that is up, running and has an IP address means the
    // local network; anything else is NotReachable. Exposed so the rule can be checked on a given list.
    static NetworkReachability FromInterfaces(const ifaddrs* interfaces);
};

}  // namespace qv
