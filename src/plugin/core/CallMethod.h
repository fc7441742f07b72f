#pragma once
// An entry of the back-key stack: what the device's back key runs while the entry is the last one.
#include <functional>
#include <string>

namespace qv {

enum class MethodType { NONPARAMETERIZED, PARAMETERIZED };

struct CallMethod {
    MethodType methodType = MethodType::NONPARAMETERIZED;
    std::function<void()> fun;
    std::string parameter;
};

}  // namespace qv
