/*
 * Links a drop-down to the language setting: the stored index picks the entry shown, and a
 * player's pick travels back by its caption, which LanguageHandler matches against the table's
 * names.
 */
#include "localization/SelectLanguageHandler.h"

#include "localization/LanguageHandler.h"
#include "localization/TextReader.h"
#include "platform/core/GameObject.h"

namespace qv {

void SelectLanguageHandler::Awake() {
    if (!dropdown) dropdown = GetComponent<Dropdown>();
    Dropdown* list = dropdown.get();
    if (!list) return;
    // The table must be loaded first, since any stored index reads as 0 while it is empty.
    Localization::TextReader::EnsureLoaded();
    // Set silently and before subscribing, so showing the stored language does not count as a
    // pick.
    list->SetValueWithoutNotify(LanguageHandler::currentLanguageIndex());
    list->RefreshShownValue();
    changed_ = list->onValueChanged.Add([this](int) { SelectLanguage(); });
}

void SelectLanguageHandler::OnDestroy() {
    if (Dropdown* list = dropdown.get()) list->onValueChanged.Remove(changed_);
}

void SelectLanguageHandler::SelectLanguage() {
    Dropdown* list = dropdown.get();
    if (!list || list->value() < 0 || list->value() >= static_cast<int>(list->options.size())) return;
    const std::string& caption = list->options[static_cast<size_t>(list->value())].text;
    LanguageHandler::SetLanguageIndex(caption);
}

}  // namespace qv
