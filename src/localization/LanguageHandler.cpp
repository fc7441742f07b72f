/*
 * Turns the language index kept in PlayerPrefs into texts from the table that TextReader loads,
 * and pushes them to the listed observers. While isSceneLoading is set, observers that register
 * are only listed; the sceneLoaded callback then fills them all and clears the flag. The list, the
 * flag and the unload subscription are static and so outlast any one handler, while the load
 * subscription belongs to the enabled component.
 */
#include "localization/LanguageHandler.h"

#include <algorithm>
#include <cctype>

#include "localization/Observer.h"
#include "localization/TextReader.h"
#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SystemLanguage.h"

namespace qv {

using Localization::TextReader;

namespace {
constexpr const char* kLanguageIndexKey = "LanguageIndex";
const ProcessStateReset resetObservers("LanguageObservers", [] { LanguageHandler::ResetForNewProcess(); });
}  // namespace

// The search covers the root objects of the active scene, and its result is cached for later
// calls. Null when neither the cache nor the scene has a handler.
LanguageHandler* LanguageHandler::Instance() {
    if (auto* live = instance_.get()) return live;
    for (GameObject* root : SceneManager::GetActiveScene().GetRootGameObjects()) {
        if (auto* handler = root->GetComponentInChildren<LanguageHandler>(true)) {
            instance_ = handler;
            return handler;
        }
    }
    return nullptr;
}

std::string LanguageHandler::GetCurrentLanguageText(const std::string& key) {
    TextReader::EnsureLoaded();
    if (TextReader::allLanguages.empty()) return key;
    // The subscript stays in range because the table was found non-empty above and a stored index
    // outside it reads as 0.
    return TextReader::allLanguages[static_cast<size_t>(currentLanguageIndex())].ValueOfKey(key);
}

int LanguageHandler::currentLanguageIndex() {
    int index = PlayerPrefs::GetInt(kLanguageIndexKey, 0);
    // With three languages a stored 5 reads as 0, and the stored value itself is left alone. An
    // empty table gives 0 as well, so code that subscripts the table must check for empty first.
    if (index < 0 || index >= static_cast<int>(TextReader::allLanguages.size())) return 0;
    return index;
}

void LanguageHandler::currentLanguageIndex(int index) {
    PlayerPrefs::SetInt(kLanguageIndexKey, index);
}

void LanguageHandler::SetLanguageIndex() {
    // HasKey tells a stored 0, the first language, from nothing stored yet. When the system
    // language matches no name, nothing is stored, and detection runs again at the next start.
    if (PlayerPrefs::HasKey(kLanguageIndexKey)) {
        UpdateAllObservers();
    } else {
        SetLanguageIndex(SystemLanguage::Name());
    }
}

void LanguageHandler::SetLanguageIndex(const std::string& language) {
    TextReader::EnsureLoaded();
    std::string wanted = language;
    // Parse upper-cases the table's names, so "French" has to become "FRENCH" to match. The cast
    // to unsigned char is needed because toupper is undefined for negative values.
    for (char& c : wanted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto& all = TextReader::allLanguages;
    auto it = std::find_if(all.begin(), all.end(), [&](const auto& l) { return l.name == wanted; });
    if (it != all.end()) currentLanguageIndex(static_cast<int>(it - all.begin()));
    UpdateAllObservers();
}

void LanguageHandler::SetLanguageByPosition(int index) {
    TextReader::EnsureLoaded();
    if (index >= 0 && index < static_cast<int>(TextReader::allLanguages.size())) currentLanguageIndex(index);
    UpdateAllObservers();
}

void LanguageHandler::UpdateAllObservers() {
    // An observer may disable others while it is re-texted; walk a copy and skip the ones gone meanwhile.
    TextReader::EnsureLoaded();
    const auto& all = TextReader::allLanguages;
    // Null stands for an empty table; each observer then receives its own key as its text.
    const Localization::Language* language =
        all.empty() ? nullptr : &all[static_cast<size_t>(currentLanguageIndex())];
    auto copy = observers;
    for (auto* observer : copy) {
        // Only the pointer is compared here, so an observer that left the list is not
        // dereferenced.
        if (std::find(observers.begin(), observers.end(), observer) == observers.end()) continue;
        observer->OnLanguageChanged(language ? language->ValueOfKey(observer->key) : observer->key);
    }
}

void LanguageHandler::Register(Localization::Observer& observer) {
    if (std::find(observers.begin(), observers.end(), &observer) == observers.end())
        observers.push_back(&observer);
    // Runs for an observer already in the list too, so registering again refreshes its text
    // without a second entry.
    if (!isSceneLoading) observer.OnLanguageChanged(GetCurrentLanguageText(observer.key));
}

void LanguageHandler::Unregister(Localization::Observer& observer) {
    std::erase(observers, &observer);
}

void LanguageHandler::ResetForNewProcess() {
    observers.clear();
    isSceneLoading = true;
    if (unloadSubscribed_) SceneManager::sceneUnloaded.Remove(unloadSubscription_);
    unloadSubscribed_ = false;
    instance_ = nullptr;
}

void LanguageHandler::Awake() {
    if (!instance_) instance_ = this;
    TextReader::EnsureLoaded();
}

void LanguageHandler::OnEnable() {
    loadSubscription_ = SceneManager::sceneLoaded.Add([](Scene&, LoadSceneMode) {
        UpdateAllObservers();
        // Cleared after the pass; from here on Register fills a newly enabled observer at once.
        isSceneLoading = false;
    });
    // The unload subscription touches only the static flag, so it stays for the rest of the process.
    if (!unloadSubscribed_) {
        unloadSubscribed_ = true;
        unloadSubscription_ = SceneManager::sceneUnloaded.Add([](Scene&) { isSceneLoading = true; });
    }
}

void LanguageHandler::Start() {
    SetLanguageIndex();
}

void LanguageHandler::OnDisable() {
    SceneManager::sceneLoaded.Remove(loadSubscription_);
    loadSubscription_ = 0;
}

void LanguageHandler::OnDestroy() {
    // A handler that is not the registered one leaves the registration alone when it goes.
    if (instance_.get() == this) instance_ = nullptr;
}

}  // namespace qv
