/*
 * Loads the game record at start and writes it back to its file. Loading leaves a live record in
 * every case, either the parsed file or a fresh one, and saves it straight away. Later saves, on
 * pause or through CheckInItSave, also pass through SetLocalData, which reports a failed write
 * instead of throwing it at the caller.
 */
#include "plugin/core/GameDataHandler.h"

#include <chrono>
#include <ctime>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataPath.h"
#include "platform/storage/StorageNotice.h"

namespace fs = std::filesystem;

std::string GameDataHandler::LocalGameDataPath() {
    return qv::DataPath::persistentDataPath() + "/GameData.dat";
}

void GameDataHandler::Awake() {
    Instance = this;
}

void GameDataHandler::Start() {
    NoInternetLoadGameData();
}

void GameDataHandler::OnApplicationPause(bool paused) {
    if (paused && GameData) SetLocalData(LocalGameDataPath(), *GameData);
}

void GameDataHandler::NoInternetLoadGameData() {
    const std::string path = LocalGameDataPath();
    // A rewrite killed half-way leaves its temporary behind; nobody else would ever remove it.
    qv::AtomicFile::RemoveStaleTemporaries(path);
    std::string text = getLocalGameData(path);
    std::optional<::GameData> loaded;
    // A missing, unreadable or zero-length file all give empty text and end up, like text that
    // FromJson refuses, with `loaded` unset.
    if (!text.empty()) loaded = ::GameData::FromJson(text);
    if (loaded) {
        GameData = std::move(loaded);
    } else {
        std::error_code ec;
        // Tells a damaged file from a first run, which has no file and so gets no notice.
        // symlink_status does not follow links, so a dangling link counts as existing too.
        if (fs::exists(fs::symlink_status(path, ec))) {
            SetAside(path);
            qv::StorageNotice::Report(qv::StorageNotice::Kind::DamagedDataReplaced);
        }
        InitGameData();
    }
    // Must come after SetAside: this write replaces whatever still stands at `path`.
    SetLocalData(path, *GameData);
}

void GameDataHandler::SetLocalData(const std::string& filePath, const ::GameData& gameData) {
    if (!GameData) return;
    if (!qv::AtomicFile::Write(filePath, gameData.ToJson())) {
        qv::Debug::LogError("Game data could not be saved to " + filePath);
        qv::StorageNotice::Report(qv::StorageNotice::Kind::ProgressNotSaved);
    }
}

void GameDataHandler::InitGameData() {
    GameData.emplace();
}

void GameDataHandler::CheckInItSave() {
    if (GameData) SetLocalData(LocalGameDataPath(), *GameData);
}

void GameDataHandler::CheckInItSave(::GameData parsed) {
    GameData = std::move(parsed);
    CheckInItSave();
}

std::string GameDataHandler::getLocalGameData(const std::string& filepath) {
    return qv::AtomicFile::ReadFile(filepath).value_or("");
}

void GameDataHandler::SetAside(const std::string& filePath) {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string aside = filePath + ".unreadable-" + stamp;
    std::error_code ec;
    // A rename would replace an existing file, so a second set-aside within the same second gets
    // "-1" after the stamp, the next one "-2".
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n)
        aside = filePath + ".unreadable-" + stamp + "-" + std::to_string(n);
    fs::rename(filePath, aside, ec);
    if (ec)
        qv::Debug::LogError("Unreadable game data " + filePath + " could not be kept aside: " + ec.message());
    else
        qv::Debug::LogWarning("Unreadable game data kept as " + aside + "; starting a fresh record");
}
