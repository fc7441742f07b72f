#pragma once
// The plug-in framework's local game record, saved as JSON in "/GameData.dat" of the persistent data folder.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

class GameData {
public:
    // The player answered a rate prompt; no more rate prompts are offered.
    bool isRated = false;
    // The promotional code has been applied (it works once).
    bool isPromoCodeApplied = false;
    // Package list and version of the last downloaded mini more-games set.
    std::vector<std::string> miniMoregames;
    int miniMoregamesVersion = 0;
    // Members of the record this game does not use, kept as read so that saving does not drop them.
    nlohmann::json otherMembers = nlohmann::json::object();

    std::string ToJson() const;
    // Absent keys keep their fresh values; nothing when the text is not a JSON object, is past the size or
    // nesting bound of BoundedJson, or a known member holds a value of the wrong kind.
    static std::optional<GameData> FromJson(const std::string& text);
};
