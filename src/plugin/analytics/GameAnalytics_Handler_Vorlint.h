#pragma once
// GameAnalytics: initialised when it starts; pages are design events, with the level as their value.
#include <string>

#include "platform/core/Component.h"

namespace qv {

class GameAnalytics_Handler_Vorlint : public Component {
public:
    static inline Ref<GameAnalytics_Handler_Vorlint> Instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void TrackCustomEvent(const std::string& page);
    void TrackCustomEvent(const std::string& page, int levelNo);
    void progressionEvent(const std::string& status, const std::string& progression);
};

}  // namespace qv
