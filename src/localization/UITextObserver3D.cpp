/*
 * Copies each new language value into the held text, if any.
 */
#include "localization/UITextObserver3D.h"

namespace qv::Localization {

void UITextObserver3D::OnLanguageChanged(const std::string& value) {
    if (auto* text = textHolder.get()) text->text = value;
}

}  // namespace qv::Localization
