#include "platform/services/facebook/FB.h"

#include <atomic>

namespace qv::facebook {
namespace {
std::atomic<bool> gInitialized{false};
}

void FB::Init(const std::function<void()>& onInit) {
    gInitialized = true;
    if (onInit) onInit();
}

bool FB::IsInitialized() {
    return gInitialized;
}
void FB::ActivateApp() {}
void FB::Reset() {
    gInitialized = false;
}

}  // namespace qv::facebook
