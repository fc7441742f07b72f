/*
 * Copies each pushed text unchanged into the Text on the same object, if there is one.
 */
#include "localization/UITextObserver.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace qv::Localization {

void UITextObserver::OnLanguageChanged(const std::string& value) {
    if (auto* text = GetComponent<Text>()) text->text = value;
}

}  // namespace qv::Localization
