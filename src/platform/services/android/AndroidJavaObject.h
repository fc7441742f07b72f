#pragma once
// The game's reach into Android classes, as the engine offers it: an object of a class made by name, its
// methods called by name with strings, ints, longs and bools. On the desktop a class is a registered
// implementation (the maker's native library has one); a class or method that does not exist is logged,
// as a missing Java class or method would be, and the call does nothing.
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace qv::android {

using AndroidArg = std::variant<std::string, int, long long, bool>;

class AndroidClass {
public:
    virtual ~AndroidClass() = default;
    // Runs `method`; false when the class has no such method (or the arguments do not fit it).
    virtual bool Call(const std::string& method, const std::vector<AndroidArg>& args, AndroidArg* result) = 0;
};

class AndroidJavaObject {
public:
    explicit AndroidJavaObject(const std::string& className);
    bool valid() const { return impl_ != nullptr; }
    const std::string& className() const { return className_; }

    void Call(const std::string& method, const std::vector<AndroidArg>& args = {});
    bool CallBool(const std::string& method, const std::vector<AndroidArg>& args = {});

    using Factory = std::function<std::shared_ptr<AndroidClass>()>;
    static void RegisterClass(const std::string& className, Factory factory);

private:
    bool Invoke(const std::string& method, const std::vector<AndroidArg>& args, AndroidArg* result);
    std::string className_;
    std::shared_ptr<AndroidClass> impl_;
};

// An Android system property ("os.arch" is the machine's architecture, as uname names it).
std::string GetSystemProperty(const std::string& name);

// True while the native library's own interface (a dialog) holds the keyboard: the back key then goes to
// it, not to the game. The desktop stand-in of the library answers this.
bool NativeUiHasFocus();

// Typed argument access for class implementations: nullptr when the argument is missing or of another kind.
template <class T>
const T* Arg(const std::vector<AndroidArg>& args, size_t index) {
    return index < args.size() ? std::get_if<T>(&args[index]) : nullptr;
}

}  // namespace qv::android
