#include "localization/Localize.h"

#include <algorithm>

#include "localization/LanguageHandler.h"
#include "localization/TextObserver.h"
#include "localization/TextReader.h"
#include "localization/UITextObserver3D.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"

namespace qv::Localization {

namespace {
// An observer added to an object that already shows (a list row made after its scene loaded) is
// registered and filled as it is added, while its key is still unset; filled again once the key is known,
// so it does not stay blank. One that waits for its scene's load is filled by the load.
void Refill(Observer& observer) {
    const auto& live = LanguageHandler::observers;
    if (!LanguageHandler::isSceneLoading && std::find(live.begin(), live.end(), &observer) != live.end())
        observer.OnLanguageChanged(LanguageHandler::GetCurrentLanguageText(observer.key));
}

// A text longer than the English one shrinks to fit its box rather than spilling out of it.
void Shrink(Text& text) {
    if (text.resizeTextForBestFit) return;
    text.resizeTextForBestFit = true;
    text.resizeTextMaxSize = text.fontSize;
    text.resizeTextMinSize = std::max(12, text.fontSize * 2 / 5);
}
}  // namespace

UITextObserver* Localize(Text& text) {
    TextReader::EnsureLoaded();
    const auto& languages = TextReader::allLanguages;
    if (!languages.empty() && !languages.front().keyValuePair.count(text.text)) {
        Debug::LogWarning("No language table entry for \"" + text.text + "\"; the text stays as it is");
        return nullptr;
    }
    // The key is read before the observer comes: on an object that already shows, the new observer is
    // filled as it is added, while its key is still unset.
    const std::string key = text.text;
    auto* observer = text.GetComponent<UITextObserver>();
    if (!observer) observer = &text.gameObject().AddComponent<UITextObserver>();
    observer->key = key;
    Refill(*observer);
    return observer;
}

UITextObserver* Localize(Button& button) {
    Text* label = button.GetComponentInChildren<Text>(true);
    return label ? Localize(*label) : nullptr;
}

bool HasKey(const std::string& key) {
    TextReader::EnsureLoaded();
    const auto& languages = TextReader::allLanguages;
    return !languages.empty() && languages.front().keyValuePair.count(key) > 0;
}

void LocalizeTree(GameObject& root) {
    for (Text* text : root.GetComponentsInChildren<Text>(true)) {
        // A text that has an observer already is left to it.
        if (text->text.empty() || text->GetComponent<Observer>() || !HasKey(text->text)) continue;
        Localize(*text);
        Shrink(*text);
    }
}

void ShrinkToFit(GameObject& root) {
    for (Text* text : root.GetComponentsInChildren<Text>(true))
        if (text->GetComponent<UITextObserver>()) Shrink(*text);
}

Observer* Localize(Text3D& text, const std::string& key, bool twoLines) {
    const std::string wanted = key.empty() ? text.text : key;
    if (!HasKey(wanted)) {
        Debug::LogWarning("No language table entry for \"" + wanted + "\"; the 3D text stays as it is");
        return nullptr;
    }
    GameObject& go = text.gameObject();
    if (twoLines) {
        auto* observer = go.GetComponent<TextObserver>();
        if (!observer) observer = &go.AddComponent<TextObserver>();
        observer->key = wanted;
        Refill(*observer);
        return observer;
    }
    auto* observer = go.GetComponent<UITextObserver3D>();
    if (!observer) observer = &go.AddComponent<UITextObserver3D>();
    observer->textHolder = &text;
    observer->key = wanted;
    Refill(*observer);
    return observer;
}

void EnsureLanguageObjects(Scene& scene) {
    if (TextReader::instance) return;
    GameObject& object = scene.CreateGameObject("LanguageHandler");
    object.AddComponent<TextReader>();
    object.AddComponent<LanguageHandler>();
}

}  // namespace qv::Localization
