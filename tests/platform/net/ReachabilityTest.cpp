/*
 * Checks how reachability is derived from the network interfaces and what can overrule that
 * answer. The rule is tested on hand-built interface lists, so its results do not depend on the
 * machine. The fixture tests then go through the global state: an override replaces the system's
 * answer, and offline mode wins over both.
 */
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <vector>

#include "platform/net/NetTestSupport.h"

namespace qv::test {
namespace {

// A hand-made interface list, as getifaddrs would return it.
class InterfaceList {
public:
    // A negative family stands for an interface with a null address pointer. The name is not
    // copied, so it must outlive the list; the string literals in the case table do.
    void Add(const char* name, unsigned flags, int family) {
        auto& entry = entries_.emplace_back(std::make_unique<Entry>());
        entry->address.ss_family = static_cast<sa_family_t>(family);
        entry->item.ifa_name = const_cast<char*>(name);
        entry->item.ifa_flags = flags;
        entry->item.ifa_addr = family < 0 ? nullptr : reinterpret_cast<sockaddr*>(&entry->address);
        // Links the previous entry to the new one. Each entry has its own heap block, so the links
        // stay valid when the vector grows.
        if (entries_.size() > 1) entries_[entries_.size() - 2]->item.ifa_next = &entry->item;
    }
    const ifaddrs* head() const { return entries_.empty() ? nullptr : &entries_.front()->item; }

private:
    struct Entry {
        // Zeroed, so the last entry's ifa_next is null and ends the list.
        ifaddrs item{};
        sockaddr_storage address{};
    };
    std::vector<std::unique_ptr<Entry>> entries_;
};

TEST(ReachabilityRule, OnlyARunningNonLoopbackInterfaceWithAnAddressCounts) {
    constexpr unsigned kUpRunning = IFF_UP | IFF_RUNNING;
    struct Case {
        const char* label;
        std::vector<std::tuple<const char*, unsigned, int>> interfaces;
        NetworkReachability expected;
    };
    // Most of the failing rows break a single condition: "cable unplugged" lacks only IFF_RUNNING,
    // and "interface down" lacks only IFF_UP. AF_PACKET is a link-level address, which an
    // interface can have without any IP address.
    const Case cases[] = {
        {"none", {}, NetworkReachability::NotReachable},
        {"loopback only", {{"lo", kUpRunning | IFF_LOOPBACK, AF_INET}}, NetworkReachability::NotReachable},
        {"cable unplugged", {{"eth0", IFF_UP, AF_INET}}, NetworkReachability::NotReachable},
        {"interface down", {{"eth0", IFF_RUNNING, AF_INET}}, NetworkReachability::NotReachable},
        {"link without address", {{"eth0", kUpRunning, AF_PACKET}}, NetworkReachability::NotReachable},
        {"no address at all", {{"eth0", kUpRunning, -1}}, NetworkReachability::NotReachable},
        {"wired IPv4",
         {{"lo", kUpRunning | IFF_LOOPBACK, AF_INET}, {"eth0", kUpRunning, AF_INET}},
         NetworkReachability::ReachableViaLocalAreaNetwork},
        {"wireless IPv6 only",
         {{"wlan0", kUpRunning, AF_INET6}},
         NetworkReachability::ReachableViaLocalAreaNetwork},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        InterfaceList list;
        for (const auto& [name, flags, family] : c.interfaces) list.Add(name, flags, family);
        EXPECT_EQ(Reachability::FromInterfaces(list.head()), c.expected);
    }
}

class ReachabilityTest : public NetTest {};

TEST_F(ReachabilityTest, OverrideReplacesTheSystemAnswerUntilCleared) {
    // Taken while no override is set, to compare with the answer after clearing.
    NetworkReachability system = Reachability::Current();
    EXPECT_NE(system, NetworkReachability::ReachableViaCarrierDataNetwork);  // desktops have no carrier

    // At least two of these three values differ from the system's answer, so an override that had
    // no effect could not pass.
    for (auto forced :
         {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
          NetworkReachability::ReachableViaLocalAreaNetwork}) {
        Reachability::SetOverride(forced);
        EXPECT_EQ(Reachability::Current(), forced);
        EXPECT_EQ(Reachability::Override(), forced);
    }
    Reachability::SetOverride(std::nullopt);
    EXPECT_FALSE(Reachability::Override().has_value());
    EXPECT_EQ(Reachability::Current(), system);
}

TEST_F(ReachabilityTest, OfflineModeReportsNotReachableWhateverTheOverride) {
    Reachability::SetOverride(NetworkReachability::ReachableViaCarrierDataNetwork);
    Network::SetOffline(true);
    EXPECT_TRUE(Network::IsOffline());
    EXPECT_EQ(Reachability::Current(), NetworkReachability::NotReachable);
    Network::SetOffline(false);
    // Offline mode only masks the override: once it is switched off, the forced value shows again
    // without being set a second time.
    EXPECT_EQ(Reachability::Current(), NetworkReachability::ReachableViaCarrierDataNetwork);
}

}  // namespace
}  // namespace qv::test
