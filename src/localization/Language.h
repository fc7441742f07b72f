#pragma once
// One language of the language table: its upper-cased name and its texts by key.
#include <string>
#include <unordered_map>

namespace qv::Localization {

class Language {
public:
    std::string name;
    std::unordered_map<std::string, std::string> keyValuePair;

    // The text of `key`, or the empty string when this language does not hold it.
    std::string ValueOfKey(const std::string& key) const;
    void SetKeyValue(const std::string& key, const std::string& value);
};

}  // namespace qv::Localization
