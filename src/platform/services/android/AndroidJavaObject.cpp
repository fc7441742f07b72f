/*
 * Finds an implementation by class name in a registry of factories and forwards calls by method
 * name to it. The name is looked up once, in the constructor, so RegisterClass has to run first.
 */
#include "platform/services/android/AndroidJavaObject.h"

#include <sys/utsname.h>

#include <map>
#include <mutex>

#include "platform/core/Log.h"

namespace qv::android {
namespace {
std::mutex gMutex;
std::map<std::string, AndroidJavaObject::Factory>& Classes() {
    static std::map<std::string, AndroidJavaObject::Factory> classes;
    return classes;
}
}  // namespace

void AndroidJavaObject::RegisterClass(const std::string& className, Factory factory) {
    std::lock_guard lock(gMutex);
    // A second registration replaces the first, but objects already made keep their
    // implementation.
    Classes()[className] = std::move(factory);
}

AndroidJavaObject::AndroidJavaObject(const std::string& className) : className_(className) {
    Factory factory;
    {
        // The factory is copied out and run after the lock is released, so it may use the registry
        // itself.
        std::lock_guard lock(gMutex);
        auto it = Classes().find(className);
        if (it != Classes().end()) factory = it->second;
    }
    if (factory) impl_ = factory();
    if (!impl_) Debug::LogError("Android class not found: " + className);
}

bool AndroidJavaObject::Invoke(const std::string& method, const std::vector<AndroidArg>& args,
                               AndroidArg* result) {
    // The constructor has already logged the missing class, so calls fail quietly.
    if (!impl_) return false;
    if (impl_->Call(method, args, result)) return true;
    Debug::LogError("Android method not found: " + className_ + "." + method + " with " +
                    std::to_string(args.size()) + " arguments");
    return false;
}

void AndroidJavaObject::Call(const std::string& method, const std::vector<AndroidArg>& args) {
    Invoke(method, args, nullptr);
}

bool AndroidJavaObject::CallBool(const std::string& method, const std::vector<AndroidArg>& args) {
    // A method that sets no result, or one that is not a bool, counts as false.
    AndroidArg result = false;
    if (!Invoke(method, args, &result)) return false;
    const bool* b = std::get_if<bool>(&result);
    return b && *b;
}

std::string GetSystemProperty(const std::string& name) {
    if (name == "os.arch") {
        utsname u{};
        if (uname(&u) == 0) return u.machine;
    }
    return "";
}

}  // namespace qv::android
