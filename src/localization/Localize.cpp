#include "localization/Localize.h"

#include "localization/LanguageHandler.h"
#include "localization/TextReader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace qv::Localization {

UITextObserver* Localize(Text& text) {
    TextReader::EnsureLoaded();
    const auto& languages = TextReader::allLanguages;
    if (!languages.empty() && !languages.front().keyValuePair.count(text.text)) {
        Debug::LogWarning("No language table entry for \"" + text.text + "\"; the text stays as it is");
        return nullptr;
    }
    auto* observer = text.GetComponent<UITextObserver>();
    if (!observer) observer = &text.gameObject().AddComponent<UITextObserver>();
    observer->key = text.text;
    return observer;
}

UITextObserver* Localize(Button& button) {
    Text* label = button.GetComponentInChildren<Text>(true);
    return label ? Localize(*label) : nullptr;
}

void EnsureLanguageObjects(Scene& scene) {
    if (TextReader::instance) return;
    GameObject& object = scene.CreateGameObject("LanguageHandler");
    object.AddComponent<TextReader>();
    object.AddComponent<LanguageHandler>();
}

}  // namespace qv::Localization
