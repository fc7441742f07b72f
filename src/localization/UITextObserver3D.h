#pragma once
// Sets a 3D text (scene-set) to the text of its key.
#include "localization/Observer.h"
#include "platform/ui/Text3D.h"

namespace qv::Localization {

class UITextObserver3D : public Observer {
public:
    Ref<Text3D> textHolder;

    void OnLanguageChanged(const std::string& value) override;
};

}  // namespace qv::Localization
