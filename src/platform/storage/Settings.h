#pragma once
// The values a scene editor would hold (addresses, ad unit identifiers, scene names, identifiers):
// read from the packaged "settings.json" and overridable from the command line and by tests.
// Keys are dotted paths into the document ("PluginManager.NextScene").
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace qv {

class Settings {
public:
    // Reads assets/settings.json again (overrides stay). Missing or broken file: an empty document.
    static void Reload();
    static void Override(const std::string& key, const std::string& value);
    static void ClearOverrides();

    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static int GetInt(const std::string& key, int fallback = 0);
    static double GetDouble(const std::string& key, double fallback = 0.0);
    static bool GetBool(const std::string& key, bool fallback = false);
    // The JSON value at the key (an override is parsed as JSON when it can be, else taken as text).
    static std::optional<nlohmann::json> Get(const std::string& key);

private:
    static const nlohmann::json& Document();
};

}  // namespace qv
