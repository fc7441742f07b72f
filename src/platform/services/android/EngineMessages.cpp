/*
 * Queues text messages under a mutex and later hands each to a component of the named object. Send
 * only appends; DeliverPending takes the whole queue and passes its entries to Dispatch in the
 * order they were sent.
 */
#include "platform/services/android/EngineMessages.h"

#include <mutex>
#include <tuple>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace qv::android {
namespace {
std::mutex gMutex;
std::vector<std::tuple<std::string, std::string, std::string>> gQueue;
}  // namespace

void EngineMessages::Send(const std::string& objectName, const std::string& method,
                          const std::string& argument) {
    std::lock_guard lock(gMutex);
    gQueue.emplace_back(objectName, method, argument);
}

void EngineMessages::DeliverPending() {
    std::vector<std::tuple<std::string, std::string, std::string>> due;
    {
        std::lock_guard lock(gMutex);
        // Swapping under the lock and dispatching after its release lets a receiver call Send
        // without deadlocking on the mutex; what it sends waits for the next delivery.
        due.swap(gQueue);
    }
    for (auto& [object, method, argument] : due) Dispatch(object, method, argument);
}

bool EngineMessages::Dispatch(const std::string& objectName, const std::string& method,
                              const std::string& argument) {
    GameObject* target = GameObject::Find(objectName);
    if (!target) {
        Debug::LogWarning("SendMessage " + method + ": no object named " + objectName);
        return false;
    }
    for (Component* component : target->GetComponents<Component>()) {
        // The first active receiver that accepts the message ends the search, so later components
        // do not see it.
        auto* receiver = dynamic_cast<MessageReceiver*>(component);
        if (receiver && component->isActiveAndEnabled() && receiver->ReceiveMessage(method, argument))
            return true;
    }
    Debug::LogWarning("SendMessage " + method + " has no receiver on " + objectName);
    return false;
}

void EngineMessages::Clear() {
    std::lock_guard lock(gMutex);
    gQueue.clear();
}

}  // namespace qv::android
