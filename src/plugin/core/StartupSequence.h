#pragma once
// The framework's start-up, run by the facade (PluginManager) when it starts: connectivity check, server
// time, local game record, configuration, version check, and then the next scene.
#include <optional>
#include <string>

#include "platform/core/Routine.h"
#include "plugin/core/DateTime.h"

namespace qv {

class PluginManager;

class StartupSequence {
public:
    // Checks the connection, then goes on with OnConnectivity.
    static void Begin(PluginManager& pm);
    // With the connection's state known: server time, game record, then the configuration (online) or the
    // version check straight away (offline).
    static void OnConnectivity(PluginManager& pm, bool isConnected);
    static void RequestServerData(PluginManager& pm);
    static void OnServerDataLoaded(PluginManager& pm);
    // Offers the update dialog when the store has another version; otherwise goes on to the next scene.
    static void CheckVersion(PluginManager& pm);
    static void LoadNextScene(PluginManager& pm);
    // Asks the maker's server for the time; the device's time when offline or when the answer is not usable.
    static Routine FetchServerTime(PluginManager& pm);
    // The server-time text day-month-year#hour:minute:second; nothing for a text of another form.
    static std::optional<DateTime> ParseServerTime(const std::string& text);
    // A sample common document and a sample base document, as JSON texts.
    static std::string SampleCommonDocument();
    static std::string SampleBaseDocument();
};

}  // namespace qv
