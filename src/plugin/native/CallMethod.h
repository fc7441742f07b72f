#pragma once
// One entry of the back-key page stack: what the back key runs while the page is on top.
#include <functional>
#include <string>

namespace qv {

class GameObject;

enum class MethodType { PARAMETERIZED = 0, NONPARAMETERIZED = 1, GAMEOBJECTPARAM = 2 };

struct CallMethod {
    std::string parameter;
    qv::MethodType MethodType = qv::MethodType::NONPARAMETERIZED;
    std::function<void()> fun;
    std::function<void(const std::string&)> function;
    std::function<void(GameObject&)> functionGameObject;
};

}  // namespace qv
