/*
 * Keeps one process-wide atomic flag, so threads can switch offline mode and read it without
 * further locking.
 */
#include "platform/net/Network.h"

#include <atomic>

namespace qv {

namespace {
std::atomic<bool> offlineFlag{false};
}

void Network::SetOffline(bool offline) {
    offlineFlag.store(offline, std::memory_order_release);
}

bool Network::IsOffline() {
    return offlineFlag.load(std::memory_order_acquire);
}

}  // namespace qv
