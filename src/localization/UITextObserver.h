#pragma once
// Sets the interface text on its own object to the text of its key.
#include "localization/Observer.h"

namespace qv::Localization {

class UITextObserver : public Observer {
public:
    void OnLanguageChanged(const std::string& value) override;
};

}  // namespace qv::Localization
