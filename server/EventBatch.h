#pragma once
// The body of POST /analytics/events, checked before anything is stored:
//   {"install": "<id>", "events": [{"id": "...", "service": "firebase", "name": "Menu_Page",
//                                   "params": {...}, "time": 1735000000000}, ...]}
#include <optional>
#include <string>
#include <vector>

#include "server/EventStore.h"

namespace quorvanta::server {

struct EventBatch {
    static constexpr std::size_t kMaxEvents = 500;
    static constexpr std::size_t kMaxParamsBytes = 2048;

    std::string install;
    std::vector<EventStore::Event> events;

    // The batch, or nothing with `error` saying what is wrong (the whole batch is refused).
    static std::optional<EventBatch> Parse(const std::string& body, std::string& error);
};

}  // namespace quorvanta::server
