#pragma once
// Holds the framework's two configuration records and loads the per-game one at start-up: from the
// maker's server, or from the copy packaged with the game when the server gives no usable document.
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "plugin/core/BaseData.h"
#include "plugin/core/CommonData.h"

namespace qv {

class ServerDataHandler : public Component {
public:
    static inline Ref<ServerDataHandler> Instance;

    qv::CommonData CommonData;  // from the scene editor; never changes
    qv::BaseData BaseData;      // the scene editor's record until the load replaces it
    bool isInitilized = false;
    std::string BaseDataFileName;  // packaged copy: assets/<BaseDataFileName>.txt

    void Awake() override { Instance = this; }

    // The load sequence; ends in PluginManager::OnServerDataLoaded().
    Routine LoadServerData();

    // The base document as a record: absent keys keep the fresh values, unknown keys are ignored.
    // Nothing (and `error` filled) when the text is not a JSON object or a known key has a value of the
    // wrong kind.
    static std::optional<qv::BaseData> ParseBaseData(const std::string& text, std::string* error = nullptr);
    // The interstitial and rewarded sources, their rotation and the banner switches are fixed by the
    // loader whatever the document says.
    static void ApplyFixedAdPolicy(qv::BaseData& data);
    // Reads the packaged copy into BaseData; logs an error and leaves BaseData as it was on failure.
    bool LoadPackagedBaseData();
};

}  // namespace qv
