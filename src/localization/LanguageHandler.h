#pragma once
// Keeps the chosen language (its index in the table, stored under "LanguageIndex") and pushes texts to the
// registered observers whenever the language changes or a scene has finished loading. Any code may ask for
// the current text of a key; the framework's toasts do.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace qv::Localization {
class Observer;
}

namespace qv {

class LanguageHandler : public Component {
public:
    // Live observers in registration order.
    static inline std::vector<Localization::Observer*> observers;
    // True from the start of the process and while a scene is being replaced: observers enabled then wait
    // for the single update that follows the load.
    static inline bool isSceneLoading = true;

    // The live handler; when none is registered, the first one found in the loaded scenes.
    static LanguageHandler* Instance();

    // The text of `key` in the chosen language, or the empty string when that language lacks the key.
    // Without a loaded table the key itself (the English text) is the answer.
    static std::string GetCurrentLanguageText(const std::string& key);
    // The stored index; an index outside the loaded languages reads as 0.
    static int currentLanguageIndex();
    static void currentLanguageIndex(int index);

    // Applies the stored language, or on a first run detects it from the system language.
    static void SetLanguageIndex();
    // Selects the first language named `language` (case-insensitive); a name that matches none keeps the
    // stored index. Observers are updated in every case.
    static void SetLanguageIndex(const std::string& language);
    // Selects the language at `index` of the table, when there is one.
    static void SetLanguageByPosition(int index);
    static void UpdateAllObservers();

    static void Register(Localization::Observer& observer);
    static void Unregister(Localization::Observer& observer);
    // Forgets the process-wide state (observers, the loading flag, subscriptions) for a fresh engine.
    static void ResetForNewProcess();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static inline Ref<LanguageHandler> instance_;
    static inline bool unloadSubscribed_ = false;
    static inline EventHandle unloadSubscription_ = 0;
    EventHandle loadSubscription_ = 0;
};

}  // namespace qv
