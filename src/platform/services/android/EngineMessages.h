#pragma once
// Text messages sent to a named engine object and dispatched, on the main thread, to the method of that
// name on the object's components: how a native library answers the game. Components that take messages
// derive from MessageReceiver.
#include <string>

namespace qv::android {

class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    // True when this receiver has a method of that name (it has then run it).
    virtual bool ReceiveMessage(const std::string& method, const std::string& argument) = 0;
};

class EngineMessages {
public:
    // From any thread: queued until the next delivery on the main thread.
    static void Send(const std::string& objectName, const std::string& method, const std::string& argument);
    // Main thread: delivers what is queued. Called once a frame by the native library's presence.
    static void DeliverPending();
    // Main thread: delivers one message now; false when no active object of that name has such a method.
    static bool Dispatch(const std::string& objectName, const std::string& method,
                         const std::string& argument);
    static void Clear();
};

}  // namespace qv::android
