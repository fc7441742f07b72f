/*
 * Turns the JSON body of a Play Games POST into a typed request, or into a message naming what was
 * refused. Parse checks the size, then the shape, then the account fields shared by all kinds,
 * then the fields of the kind its caller passes, and stops at the first failure. The helpers above
 * it each judge a single value and keep no state. Fields the chosen kind does not use keep their
 * defaults, so a reader must go by the kind.
 */
#include "server/PlayGamesRequest.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "server/RequestBody.h"

namespace quorvanta::server {
namespace {

using nlohmann::json;

// `out` is written only after both checks pass; a missing field, a number or a bad token leaves it
// as it was.
bool TokenField(const json& j, const char* field, std::size_t maxLength, std::string& out) {
    auto it = j.find(field);
    if (it == j.end() || !it->is_string()) return false;
    const auto& s = it->get_ref<const std::string&>();
    if (!PlayGamesRequest::IsToken(s, maxLength)) return false;
    out = s;
    return true;
}

// Printable ASCII (with tab and line breaks) of at most maxLength bytes.
bool IsAsciiText(const std::string& s, std::size_t maxLength) {
    // An empty string passes, so a saved game may hold no data.
    if (s.size() > maxLength) return false;
    for (unsigned char c : s)
        if (!((c >= 0x20 && c < 0x7f) || c == '\t' || c == '\n' || c == '\r')) return false;
    return true;
}

// A display name: 1 to 32 printable ASCII characters, not only spaces.
bool IsDisplayName(const std::string& s) {
    // Spaces around a name are kept, not trimmed: " A" passes as it is, while "  " is refused.
    if (s.empty() || s.size() > 32 || s.find_first_not_of(' ') == std::string::npos) return false;
    for (unsigned char c : s)
        if (c < 0x20 || c >= 0x7f) return false;
    return true;
}

}  // namespace

bool PlayGamesRequest::IsToken(const std::string& s, std::size_t maxLength) {
    // The `server::` prefix picks the namespace's function; without it, lookup would stop at this
    // member.
    return server::IsToken(std::string_view(s), maxLength);
}

std::optional<PlayGamesRequest> PlayGamesRequest::Parse(Kind kind, const std::string& body,
                                                        std::string& error) {
    // The comma operator sets `error` first and then returns the empty result; the refusals below
    // use the same form.
    if (body.size() > kMaxBodyBytes) return error = "body too large", std::nullopt;
    // Every body is one flat object; deeper input is refused unbuilt.
    auto parsed = ParseObject(body, 1, error);
    if (!parsed) return std::nullopt;
    const json& j = *parsed;
    PlayGamesRequest r;
    if (!TokenField(j, "player", 64, r.player)) return error = "player is not an identifier", std::nullopt;
    auto key = j.find("key");
    if (key == j.end() || !key->is_string() || key->get_ref<const std::string&>().size() < 16 ||
        !IsToken(key->get<std::string>(), 128))
        return error = "key must be 16 to 128 letters or digits", std::nullopt;
    r.key = key->get<std::string>();
    switch (kind) {
        case Kind::Player: {
            auto name = j.find("name");
            if (name == j.end() || !name->is_string() || !IsDisplayName(name->get<std::string>()))
                return error = "name must be 1 to 32 printable characters", std::nullopt;
            r.name = name->get<std::string>();
            break;
        }
        case Kind::Progress: {
            if (!TokenField(j, "id", 64, r.id)) return error = "id is not an identifier", std::nullopt;
            auto p = j.find("progress");
            // The finite check matters because NaN would slip through both comparisons.
            if (p == j.end() || !p->is_number() || !std::isfinite(p->get<double>()) || p->get<double>() < 0 ||
                p->get<double>() > 100)
                return error = "progress must be a number from 0 to 100", std::nullopt;
            r.progress = p->get<double>();
            break;
        }
        case Kind::Increment: {
            if (!TokenField(j, "id", 64, r.id)) return error = "id is not an identifier", std::nullopt;
            auto s = j.find("steps");
            // 5.0 is refused, since it parses as floating point. An integer from 2^63 to 2^64-1 is
            // held unsigned and turns negative as int64, so the lower bound catches it, here as
            // for score and version.
            if (s == j.end() || !s->is_number_integer() || s->get<std::int64_t>() < 1 ||
                s->get<std::int64_t>() > kMaxSteps)
                return error = "steps must be a whole number from 1 to 10000", std::nullopt;
            r.steps = s->get<std::int64_t>();
            break;
        }
        case Kind::List:
            break;
        case Kind::Score: {
            if (!TokenField(j, "leaderboard", 64, r.id))
                return error = "leaderboard is not an identifier", std::nullopt;
            auto s = j.find("score");
            if (s == j.end() || !s->is_number_integer() || s->get<std::int64_t>() < 0)
                return error = "score must be a whole number of 0 or more", std::nullopt;
            r.score = s->get<std::int64_t>();
            break;
        }
        case Kind::Open:
        case Kind::Commit: {
            if (!TokenField(j, "save", 100, r.save)) return error = "save is not a name", std::nullopt;
            // Opening needs just the name; `version` and `data` stay at 0 and empty.
            if (kind == Kind::Open) break;
            auto v = j.find("version");
            if (v == j.end() || !v->is_number_integer() || v->get<std::int64_t>() < 0)
                return error = "version must be a whole number of 0 or more", std::nullopt;
            r.version = v->get<std::int64_t>();
            auto d = j.find("data");
            // The limit counts decoded bytes, while the body limit counts escaped ones: 12288 line
            // breaks take 24576 bytes as \n and are already refused as too large a body.
            if (d == j.end() || !d->is_string() || !IsAsciiText(d->get<std::string>(), kMaxSaveBytes))
                return error = "data must be ASCII text of at most 12288 bytes", std::nullopt;
            r.data = d->get<std::string>();
            break;
        }
    }
    return r;
}

}  // namespace quorvanta::server
