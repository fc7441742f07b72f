/*
 * Answers typed lookups from two layers: overrides kept as text, and beneath them the packaged
 * JSON document, loaded by the first lookup that no override answers. The typed getters go through
 * Get, which holds the mutex and returns a copy, so callers keep no reference into a document that
 * Reload may replace. Document takes no lock itself and relies on Get holding it.
 */
#include "platform/storage/Settings.h"

#include <cstdio>
#include <mutex>

#include "platform/storage/BoundedJson.h"
#include "platform/storage/Resources.h"

namespace qv {
namespace {
std::mutex mutex;
// Empty until first needed. A failed load stores an empty object, so the file is not tried again
// before Reload.
std::optional<nlohmann::json> document;
std::map<std::string, std::string> overrides;

nlohmann::json LoadDocument() {
    auto text = Resources::LoadText("settings");
    if (!text) return nlohmann::json::object();
    auto doc = BoundedJson::Parse(*text);
    if (doc.is_discarded() || !doc.is_object()) {
        std::fprintf(stderr, "[warning] assets/settings.json is not a JSON object; using defaults\n");
        return nlohmann::json::object();
    }
    return doc;
}

// Follows one object member per dotted part: "a.b" goes from the root to "a", then to "b". The
// result points into root. A missing member, or a part that lands on something other than an
// object (an array, say), gives nullptr.
const nlohmann::json* Walk(const nlohmann::json& root, const std::string& key) {
    const nlohmann::json* cur = &root;
    size_t start = 0;
    while (true) {
        size_t dot = key.find('.', start);
        std::string part = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!cur->is_object()) return nullptr;
        auto it = cur->find(part);
        if (it == cur->end()) return nullptr;
        cur = &*it;
        if (dot == std::string::npos) return cur;
        start = dot + 1;
    }
}
}  // namespace

const nlohmann::json& Settings::Document() {
    if (!document) document = LoadDocument();
    return *document;
}

void Settings::Reload() {
    std::lock_guard<std::mutex> lock(mutex);
    document = LoadDocument();
}

void Settings::Override(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex);
    overrides[key] = value;
}

void Settings::ClearOverrides() {
    std::lock_guard<std::mutex> lock(mutex);
    overrides.clear();
}

std::optional<nlohmann::json> Settings::Get(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex);
    // Overrides match the whole key: one for "a.b" leaves what Get("a") returns unchanged.
    if (auto it = overrides.find(key); it != overrides.end()) {
        auto j = BoundedJson::Parse(it->second);
        // Text that parses to a JSON string is returned as it was given, with its quotes.
        if (j.is_discarded() || j.is_string()) return nlohmann::json(it->second);
        return j;
    }
    if (const auto* v = Walk(Document(), key)) return *v;
    return std::nullopt;
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) {
    auto v = Get(key);
    if (!v) return fallback;
    if (v->is_string()) return v->get<std::string>();
    // Other values come back as JSON text: 5 gives "5", and a stored null gives "null", not the
    // fallback.
    return v->dump();
}

int Settings::GetInt(const std::string& key, int fallback) {
    auto v = Get(key);
    // A fraction is cut towards zero, so 2.7 gives 2; a string or a boolean gives the fallback.
    return v && v->is_number() ? v->get<int>() : fallback;
}

double Settings::GetDouble(const std::string& key, double fallback) {
    auto v = Get(key);
    return v && v->is_number() ? v->get<double>() : fallback;
}

bool Settings::GetBool(const std::string& key, bool fallback) {
    auto v = Get(key);
    if (!v) return fallback;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0;
    return fallback;
}

}  // namespace qv
