#include "server/EventBatch.h"

#include <nlohmann/json.hpp>

namespace quorvanta::server {
namespace {

// Identifiers: 1 to 64 letters, digits, "-" and "_".
bool IsToken(const nlohmann::json& v, std::size_t maxLength) {
    if (!v.is_string()) return false;
    const auto& s = v.get_ref<const std::string&>();
    if (s.empty() || s.size() > maxLength) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_'))
            return false;
    return true;
}

bool IsService(const std::string& s) {
    return s == "firebase" || s == "facebook" || s == "gameanalytics" || s == "appsflyer";
}

}  // namespace

std::optional<EventBatch> EventBatch::Parse(const std::string& body, std::string& error) {
    // A batch is a few levels deep (batch, events, event, parameters); deeper input is refused unbuilt.
    bool tooDeep = false;
    auto j = nlohmann::json::parse(
        body,
        [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > 6) tooDeep = true;
            return !tooDeep;
        },
        false);
    if (tooDeep) return error = "nested too deeply", std::nullopt;
    if (!j.is_object()) return error = "not a JSON object", std::nullopt;
    EventBatch batch;
    if (!IsToken(j.value("install", nlohmann::json()), 64))
        return error = "install is not an identifier", std::nullopt;
    batch.install = j["install"].get<std::string>();
    const auto& events = j.value("events", nlohmann::json());
    if (!events.is_array() || events.empty() || events.size() > kMaxEvents)
        return error = "events must hold 1 to 500 events", std::nullopt;
    for (const auto& e : events) {
        if (!e.is_object()) return error = "an event is not an object", std::nullopt;
        EventStore::Event event;
        if (!IsToken(e.value("id", nlohmann::json()), 64))
            return error = "an event id is not an identifier", std::nullopt;
        if (!IsToken(e.value("name", nlohmann::json()), 100))
            return error = "an event name is not a name", std::nullopt;
        const auto& service = e.value("service", nlohmann::json());
        if (!service.is_string() || !IsService(service.get<std::string>()))
            return error = "unknown service", std::nullopt;
        const auto& params = e.value("params", nlohmann::json::object());
        if (!params.is_object()) return error = "params is not an object", std::nullopt;
        const auto& time = e.value("time", nlohmann::json(0));
        if (!time.is_number_integer()) return error = "time is not a whole number", std::nullopt;
        event.id = e["id"].get<std::string>();
        event.name = e["name"].get<std::string>();
        event.service = service.get<std::string>();
        event.params = params.dump();
        if (event.params.size() > kMaxParamsBytes) return error = "params too large", std::nullopt;
        event.time = time.get<std::int64_t>();
        batch.events.push_back(std::move(event));
    }
    return batch;
}

}  // namespace quorvanta::server
