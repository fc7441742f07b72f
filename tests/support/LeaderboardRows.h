#pragma once

#include <cctype>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace qv::test {

// The leaderboard rows of a scene dump ("1 Ann 860"), best first: the texts of each "Score<N>" row's cells.
inline void CollectLeaderboardRows(const nlohmann::json& node, std::vector<std::string>& rows) {
    if (node.is_object()) {
        const std::string name = node.value("name", "");
        if (name.size() > 5 && name.rfind("Score", 0) == 0 &&
            std::isdigit(static_cast<unsigned char>(name[5])) && node.contains("children")) {
            std::string row;
            for (const auto& cell : node["children"])
                row += (row.empty() ? "" : " ") + cell.value("text", std::string());
            rows.push_back(row);
            return;
        }
        for (const auto& [key, value] : node.items())
            if (value.is_structured()) CollectLeaderboardRows(value, rows);
    } else if (node.is_array()) {
        for (const auto& child : node) CollectLeaderboardRows(child, rows);
    }
}

}  // namespace qv::test
