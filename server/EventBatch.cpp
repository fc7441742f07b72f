/*
 * Turns a posted JSON body into events ready for EventStore, or refuses it as a whole. Parse
 * checks the outer object, the install id and the size of the list, then takes the events in
 * order. The first broken rule sets the error and returns nothing, and the events gathered so far
 * go with the local batch.
 */
#include "server/EventBatch.h"

#include <nlohmann/json.hpp>

#include "server/RequestBody.h"

namespace quorvanta::server {
namespace {

// The match is exact, letter case included: "Firebase" is refused.
bool IsService(const std::string& s) {
    return s == "firebase" || s == "facebook" || s == "gameanalytics" || s == "appsflyer";
}

}  // namespace

std::optional<EventBatch> EventBatch::Parse(const std::string& body, std::string& error) {
    // A batch is a few levels deep (batch, events, event, parameters); deeper input is refused unbuilt.
    auto parsed = ParseObject(body, 6, error);
    if (!parsed) return std::nullopt;
    const nlohmann::json& j = *parsed;
    EventBatch batch;
    if (!IsToken(j.value("install", nlohmann::json()), 64))
        return error = "install is not an identifier", std::nullopt;
    batch.install = j.at("install").get<std::string>();
    // A missing key reads as null, which is not an array, so it is refused like an empty list. 500
    // events pass, 501 do not.
    const auto& events = j.value("events", nlohmann::json());
    if (!events.is_array() || events.empty() || events.size() > kMaxEvents)
        return error = "events must hold 1 to 500 events", std::nullopt;
    for (const auto& e : events) {
        // This has to come before the lookups below, because value() throws on anything but an
        // object.
        if (!e.is_object()) return error = "an event is not an object", std::nullopt;
        EventStore::Event event;
        if (!IsToken(e.value("id", nlohmann::json()), 64))
            return error = "an event id is not an identifier", std::nullopt;
        if (!IsToken(e.value("name", nlohmann::json()), 100))
            return error = "an event name is not a name", std::nullopt;
        const auto& service = e.value("service", nlohmann::json());
        if (!service.is_string() || !IsService(service.get<std::string>()))
            return error = "unknown service", std::nullopt;
        // An event may leave out params and time; they are then stored as "{}" and 0.
        const auto& params = e.value("params", nlohmann::json::object());
        if (!params.is_object()) return error = "params is not an object", std::nullopt;
        const auto& time = e.value("time", nlohmann::json(0));
        // Only JSON integers pass: 1735000000000 does, 1735000000000.0 and a quoted number do not.
        if (!time.is_number_integer()) return error = "time is not a whole number", std::nullopt;
        event.id = e["id"].get<std::string>();
        event.name = e["name"].get<std::string>();
        event.service = service.get<std::string>();
        event.params = params.dump();
        // The limit applies to the compact text that is stored, so spacing in the request does not
        // count. Exactly 2048 bytes still pass.
        if (event.params.size() > kMaxParamsBytes) return error = "params too large", std::nullopt;
        event.time = time.get<std::int64_t>();
        batch.events.push_back(std::move(event));
    }
    return batch;
}

}  // namespace quorvanta::server
