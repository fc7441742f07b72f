#pragma once
// Base of the components that follow the chosen language: while enabled an observer is registered with the
// language handler and receives the text of its `key` whenever the language changes or a scene has loaded.
#include <string>

#include "platform/core/Component.h"

namespace qv::Localization {

class Observer : public Component {
public:
    std::string key;  // the English text

    virtual void OnLanguageChanged(const std::string& value) = 0;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace qv::Localization
