#pragma once
// Shows, in an interface image, the picture of the chosen language (`sourceSprites` in language order).
#include <memory>
#include <vector>

#include "localization/Observer.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"

namespace qv::Localization {

class ImageObserver : public Observer {
public:
    Ref<Image> targetImg;
    std::vector<std::shared_ptr<Sprite>> sourceSprites;

    void OnLanguageChanged(const std::string& value) override;
};

}  // namespace qv::Localization
