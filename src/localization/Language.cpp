/*
 * Stores and looks up one language's texts by key; storing a key twice replaces its text, and a
 * failed lookup adds no entry.
 */
#include "localization/Language.h"

namespace qv::Localization {

std::string Language::ValueOfKey(const std::string& key) const {
    auto it = keyValuePair.find(key);
    return it == keyValuePair.end() ? std::string() : it->second;
}

void Language::SetKeyValue(const std::string& key, const std::string& value) {
    keyValuePair[key] = value;
}

}  // namespace qv::Localization
