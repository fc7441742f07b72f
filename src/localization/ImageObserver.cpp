#include "localization/ImageObserver.h"

#include "localization/LanguageHandler.h"

namespace qv::Localization {

void ImageObserver::OnLanguageChanged(const std::string&) {
    const size_t index = static_cast<size_t>(LanguageHandler::currentLanguageIndex());
    // A picture list shorter than the table keeps the picture shown.
    if (auto* image = targetImg.get(); image && index < sourceSprites.size())
        image->sprite = sourceSprites[index];
}

}  // namespace qv::Localization
