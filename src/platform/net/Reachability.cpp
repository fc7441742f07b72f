/*
 * Works out reachability afresh on each call, with nothing cached but the override, which sits in
 * one atomic int. The interface scan yields only local network or NotReachable, so carrier data is
 * reported only when an override asks for it.
 */
#include "platform/net/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <atomic>

#include "platform/net/Network.h"

namespace qv {

namespace {
// -1 means "no override"; otherwise the enumeration value.
std::atomic<int> overrideValue{-1};
}  // namespace

NetworkReachability Reachability::Current() {
    if (Network::IsOffline()) return NetworkReachability::NotReachable;
    if (auto forced = Override()) return *forced;
    ifaddrs* list = nullptr;
    // A failed query counts as no connection, and leaves no list to free.
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    NetworkReachability result = FromInterfaces(list);
    freeifaddrs(list);
    return result;
}

void Reachability::SetOverride(std::optional<NetworkReachability> reachability) {
    overrideValue.store(reachability ? static_cast<int>(*reachability) : -1, std::memory_order_release);
}

std::optional<NetworkReachability> Reachability::Override() {
    int value = overrideValue.load(std::memory_order_acquire);
    if (value < 0) return std::nullopt;
    return static_cast<NetworkReachability>(value);
}

NetworkReachability Reachability::FromInterfaces(const ifaddrs* interfaces) {
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        // An interface may be listed without an address, and reading its family would then
        // dereference null.
        if (entry->ifa_addr == nullptr) continue;
        int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        unsigned flags = entry->ifa_flags;
        if ((flags & IFF_LOOPBACK) != 0) continue;
        // Both flags are needed: an enabled interface with its cable unplugged can be up but not
        // running.
        if ((flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0) {
            return NetworkReachability::ReachableViaLocalAreaNetwork;
        }
    }
    return NetworkReachability::NotReachable;
}

}  // namespace qv
