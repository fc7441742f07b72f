#pragma once
// Reports the first run of the app to the maker's server, once per installation.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace qv {

class TrackInstallsHandler : public Component {
public:
    static inline Ref<TrackInstallsHandler> Instance;
    static inline const std::string kDefaultTrackServer = "http://127.0.0.1:8642";

    bool isInitialized = false;
    std::string TrackServer = kDefaultTrackServer;  // a setting
    // Set in the scene editor by a game that wants its installs counted: the report starts with the object.
    bool initializeOnStart = false;

    void Awake() override { Instance = this; }
    void Start() override {
        if (initializeOnStart) StartCoroutine(Initialize());
    }
    // The install report; a game that wants the count starts it once at start-up.
    Routine Initialize();
};

}  // namespace qv
