#pragma once
// Keeps the framework's local game record: loads it when the component starts (or a fresh one when there
// is no readable file) and writes it when the app goes to the background and after each load.
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "plugin/core/GameData.h"

class GameDataHandler : public qv::Component {
public:
    static inline qv::Ref<GameDataHandler> Instance;

    // The live record; none until loaded.
    std::optional<::GameData> GameData;

    // The persistent data folder + "/GameData.dat".
    static std::string LocalGameDataPath();

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    // Loads the record, or makes a fresh one, and saves it at once. A file that exists but cannot be read
    // is renamed aside ("GameData.dat.unreadable-<time>") so that it is not overwritten without trace.
    void NoInternetLoadGameData();
    // Writes the record atomically; does nothing while no record is loaded.
    void SetLocalData(const std::string& filePath, const ::GameData& gameData);
    // Makes a new, empty record the live one.
    void InitGameData();
    // Saves the live record to "/GameData.dat" (after a cloud copy or the local text was parsed into it).
    void CheckInItSave();
    // Makes `parsed` the live record and saves it.
    void CheckInItSave(::GameData parsed);
    // The saved record's text, or "" when there is no readable file.
    std::string getLocalGameData(const std::string& filepath);

private:
    static void SetAside(const std::string& filePath);
};
