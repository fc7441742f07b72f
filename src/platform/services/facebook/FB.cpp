/*
 * Answers Facebook SDK calls on the desktop from local data: test users, friends, requests and
 * other players' scores come from the settings, the session and the player's own score from
 * PlayerPrefs. A sign-in, answered by a setting or by the dialog through AnswerLogin, ends in
 * SignInAs, which stores the session that Graph then reads. Results go through Deliver, which
 * queues them with the frame number, and DeliverPending runs the callbacks on a later frame. All
 * of this shares the one State behind S(), and methods that depend on the session call ReadSession
 * first.
 */
#include "platform/services/facebook/FB.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <utility>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/net/Network.h"
#include "platform/net/Reachability.h"
#include "platform/net/UrlEscape.h"
#include "platform/services/facebook/FacebookLoginDialog.h"
#include "platform/services/facebook/PictureHost.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Settings.h"

namespace qv::facebook {
namespace {

using nlohmann::json;

// The signed-in account, kept in the preferences as the SDK keeps its session (the token is not kept).
constexpr const char* kSessionKey = "FacebookDesktopSession";
// The player's own score as "/me/scores" last received it.
constexpr const char* kScoreKey = "FacebookDesktopScore";

// The account and its token are set together: token.UserId repeats user.id.
struct Session {
    TestUser user;
    AccessToken token;
};

// A result waiting for its callback. The frame is the one it was queued in, and DeliverPending
// holds the result until the frame count has moved past it.
struct Pending {
    long long frame;
    FacebookDelegate callback;
    Result result;
};

// Only the initialized flag is atomic. The other members have no lock, so they must be used from
// one thread.
struct State {
    std::atomic<bool> initialized{false};
    bool sessionRead = false;
    std::optional<Session> session;
    ShareDialogMode shareMode = ShareDialogMode::AUTOMATIC;
    std::optional<FacebookDelegate> login;  // the open sign-in dialog's caller
    std::vector<std::string> loginPermissions;
    std::vector<Pending> pending;
};

State& S() {
    static State state;
    return state;
}

bool Offline() {
    return Network::IsOffline() || Reachability::Current() == NetworkReachability::NotReachable;
}

// Makes a token of 232 characters: the 3 of the prefix and 229 random letters or digits. It is new
// for each sign-in and each restored session, so its text must not be used to recognise an
// account.
std::string NewToken() {
    static std::mt19937_64 rng{std::random_device{}()};
    static const char* chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string out = "EAA";
    while (out.size() < 232) out += chars[rng() % 62];
    return out;
}

// Hands the result to the caller at the next frame (at once without an engine to run frames).
void Deliver(const FacebookDelegate& callback, Result result) {
    if (!callback) return;
    if (!Engine::exists()) return callback(result);
    FacebookLoginDialog::Find();  // its frames deliver the results
    // The frame stamp keeps the callback from running in the frame that asked, even if
    // DeliverPending is still to come in that frame.
    S().pending.push_back({Time::frameCount, callback, std::move(result)});
}

// Fills both forms of the failure: the plain text, and a raw body shaped
// {"error":{"message":text}} for callers that parse the answer.
Result Error(const std::string& text) {
    Result r;
    r.Error = text;
    r.RawResult = json{{"error", {{"message", text}}}}.dump();
    return r;
}

Result Ok(const json& body) {
    Result r;
    r.RawResult = body.dump();
    return r;
}

// Reads a list of accounts from a setting. A missing setting or one that is not an array gives an
// empty list, and an entry with a missing or empty id or name is dropped.
std::vector<TestUser> UsersFrom(const char* key) {
    std::vector<TestUser> users;
    auto list = Settings::Get(key);
    if (!list || !list->is_array()) return users;
    for (const auto& u : *list)
        if (u.is_object() && u.value("id", "") != "" && u.value("name", "") != "")
            users.push_back({u.value("id", ""), u.value("name", "")});
    return users;
}

// The account of a name: a test user's, or for a typed name one made from the name.
TestUser UserNamed(const std::string& name) {
    for (const auto& u : UsersFrom("Facebook.testUsers"))
        if (u.name == name) return u;
    std::uint64_t h = 1469598103934665603ull;
    // Hashes the bytes of the name, so the same name gets the same id in every run. The remainder
    // has at most 14 digits, which with the leading 9 makes an id of at most 15.
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return {"9" + std::to_string(h % 100000000000000ull), name};
}

// Writes the current session, or deletes the stored one when nobody is signed in. While
// PlayerPrefs is closed it does nothing, and the session then lives in memory only.
void SaveSession() {
    auto& s = S();
    if (!PlayerPrefs::IsOpen()) return;
    if (!s.session) {
        PlayerPrefs::DeleteKey(kSessionKey);
        return;
    }
    PlayerPrefs::SetString(kSessionKey, json{{"id", s.session->user.id},
                                             {"name", s.session->user.name},
                                             {"permissions", s.session->token.Permissions}}
                                            .dump());
}

void ReadSession() {
    auto& s = S();
    // The flag is set only once PlayerPrefs is open, so an early call leaves the read to a later
    // one. After that the stored text is not read again until Reset.
    if (s.sessionRead || !PlayerPrefs::IsOpen()) return;
    s.sessionRead = true;
    // With exceptions turned off, empty or damaged text parses to a value that is not an object,
    // and the player simply stays signed out.
    json j = json::parse(PlayerPrefs::GetString(kSessionKey), nullptr, false);
    if (!j.is_object() || !j.contains("id") || !j["id"].is_string() || !j.contains("name") ||
        !j["name"].is_string())
        return;
    Session session{{j["id"].get<std::string>(), j["name"].get<std::string>()}, {}};
    session.token.UserId = session.user.id;
    session.token.TokenString = NewToken();
    if (j.contains("permissions") && j["permissions"].is_array())
        for (const auto& p : j["permissions"])
            if (p.is_string()) session.token.Permissions.push_back(p.get<std::string>());
    s.session = std::move(session);
}

// Makes the named account the current one and grants every permission asked for. The session is
// stored before the result is delivered, so the callback already finds the player signed in.
void SignInAs(const std::string& name, const std::vector<std::string>& permissions,
              const FacebookDelegate& callback) {
    auto& s = S();
    Session session{UserNamed(name), {}};
    session.token = {NewToken(), session.user.id, permissions};
    s.session = std::move(session);
    // Marks the stored session as read, so that a later ReadSession cannot replace this one.
    s.sessionRead = true;
    SaveSession();
    std::string granted;
    // Joins with commas and no leading one: "email" and "user_friends" become
    // "email,user_friends".
    for (const auto& p : permissions) granted += (granted.empty() ? "" : ",") + p;
    Deliver(callback, Ok({{"user_id", s.session->user.id}, {"granted_permissions", granted}}));
}

// A generated profile picture: a round head and shoulders in a lighter shade on a colour of the account,
// published on the picture host. Its address, or "" when it cannot be made.
std::string AvatarURL(const TestUser& user) {
    std::string name = "avatar_";
    for (char c : user.id) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    name += ".png";
    // Pictures published in this process, by file name. A failure is not recorded, so the next
    // request tries again, and Reset leaves the map alone.
    static std::map<std::string, std::string> published;
    if (auto it = published.find(name); it != published.end()) return it->second;

    std::uint32_t h = 2166136261u;
    for (unsigned char c : user.id) h = (h ^ c) * 16777619u;
    // The hash of the id picks one of 360 hues, scaled to the range from 0 up to but not including
    // 6, so an account keeps its colour.
    const float hue = static_cast<float>(h % 360) / 60.0f;
    auto channel = [hue](float n) {
        // Each channel runs between 0.20 and 0.62 along the hue circle. For hue 0, red has k = 5
        // and stays at 0.62, while green (k = 3) and blue (k = 1) drop to 0.20, giving a dark red.
        float k = std::fmod(n + hue, 6.0f);
        return 0.62f - 0.42f * std::max(0.0f, std::min({k, 4.0f - k, 1.0f}));
    };
    const float base[3] = {channel(5), channel(3), channel(1)};
    constexpr int kSize = 128;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            bool head = std::hypot(fx - 64.0f, fy - 50.0f) < 24.0f;
            // The shoulders are an ellipse centred at (64, 124) with radii 46 and 38. Its top is
            // near y = 86, below the head's lower edge at 74, and the image border cuts off its
            // lower part.
            float dx = (fx - 64.0f) / 46.0f, dy = (fy - 124.0f) / 38.0f;
            bool body = dx * dx + dy * dy < 1.0f;
            // Moves the base colour 78% of the way to white inside the figure: a channel at 0.20
            // becomes 0.20 + 0.80 * 0.78 = 0.824.
            float mix = head || body ? 0.78f : 0.0f;
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4];
            for (int i = 0; i < 3; ++i)
                p[i] = static_cast<std::uint8_t>(255.0f * (base[i] + (1.0f - base[i]) * mix));
            p[3] = 255;
        }
    // The surface borrows the pixels without copying them, so px must outlive it.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(px.data(), kSize, kSize, 32, kSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return "";
    std::vector<std::uint8_t> png(px.size() + 4096);  // a PNG of these pixels is never larger
    SDL_RWops* out = SDL_RWFromMem(png.data(), static_cast<int>(png.size()));
    // The 0 keeps the stream open after saving, because its position is needed below as the length
    // of the PNG.
    bool ok = out && IMG_SavePNG_RW(surface, out, 0) == 0;
    if (out) {
        png.resize(static_cast<std::size_t>(std::max<Sint64>(0, SDL_RWtell(out))));
        SDL_RWclose(out);
    }
    SDL_FreeSurface(surface);
    if (!ok || png.empty()) return "";
    std::string url = PictureHost::Publish(name, std::move(png));
    if (!url.empty()) published[name] = url;
    return url;
}

json UserJson(const TestUser& u) {
    return {{"id", u.id}, {"name", u.name}};
}

json App() {
    return {{"id", Settings::GetString("Facebook.appId", "0")},
            {"name", Settings::GetString("Facebook.appName", "Quorvanta")},
            {"category", "Games"},
            {"link", Settings::GetString("Facebook.appLink", "")}};
}

// Lists the configured scores and the player's own, highest first. A configured entry with the
// player's id is skipped, so the own score comes only from PlayerPrefs and is absent until one has
// been posted.
Result Scores(const TestUser& me) {
    json data = json::array();
    if (auto list = Settings::Get("Facebook.scores"); list && list->is_array())
        for (const auto& s : *list)
            if (s.is_object() && s.contains("user") && s["user"].is_object() && s.contains("score") &&
                s["score"].is_number_integer() && s["user"].value("id", "") != me.id)
                data.push_back({{"user", s["user"]}, {"score", s["score"]}, {"application", App()}});
    if (PlayerPrefs::IsOpen() && PlayerPrefs::HasKey(kScoreKey))
        data.push_back(
            {{"user", UserJson(me)}, {"score", PlayerPrefs::GetInt(kScoreKey)}, {"application", App()}});
    // Entries with equal scores keep their order, which puts the player after the others on a tie.
    // The comparison can read plain integers because entries of another type were left out above.
    std::stable_sort(data.begin(), data.end(), [](const json& a, const json& b) {
        return a["score"].get<long long>() > b["score"].get<long long>();
    });
    return Ok({{"data", data}});
}

// Answers one query at once from local data. "/me/?fields=name" splits into the path "me" and the
// parameters "fields=name"; a known path with an unsupported method falls through to the last
// error.
Result Graph(const std::string& query, HttpMethod method, const std::map<std::string, std::string>& form) {
    auto& s = S();
    std::string path = query, params;
    if (auto q = path.find('?'); q != std::string::npos) {
        params = path.substr(q + 1);
        path.resize(q);
    }
    while (!path.empty() && path.front() == '/') path.erase(path.begin());
    while (!path.empty() && path.back() == '/') path.pop_back();
    // Paths about the player need a session. The slash in the prefix test keeps a path such as
    // "menu" out of this branch.
    if (path == "me" || path.rfind("me/", 0) == 0) {
        if (!s.session)
            return Error("An active access token must be used to query information about the current user.");
    }
    // Empty when signed out, which only paths outside "me" can reach; a friend's picture can
    // therefore be asked for without a session.
    const TestUser me = s.session ? s.session->user : TestUser{};
    if (path == "me" && method == HttpMethod::GET) {
        json body = {{"id", me.id}};
        // Only the fields asked for, as the Graph API answers (the id always).
        if (params.find("fields=") != std::string::npos && params.find("name") != std::string::npos)
            body["name"] = me.name;
        return Ok(body);
    }
    // A friend's picture ("<id>/picture") as the player's own.
    std::optional<TestUser> pictured;
    if (path == "me/picture") pictured = me;
    // "/picture" has 8 characters, so the length test demands at least one character of id before
    // it.
    if (!pictured && path.size() > 8 && path.ends_with("/picture"))
        for (const auto& f : UsersFrom("Facebook.friends"))
            if (path == f.id + "/picture") pictured = f;
    if (pictured && method == HttpMethod::GET) {
        std::string url = AvatarURL(*pictured);
        if (url.empty()) return Error("The profile picture could not be made");
        json data = {{"height", 128}, {"width", 128}, {"is_silhouette", false}, {"url", url}};
        return Ok({{"data", data}});
    }
    if (path == "me/friends" && method == HttpMethod::GET) {
        json data = json::array();
        // The player can also be in the configured list and is left out here, so total_count
        // counts only the others.
        for (const auto& f : UsersFrom("Facebook.friends"))
            if (f.id != me.id) data.push_back(UserJson(f));
        return Ok({{"data", data}, {"summary", {{"total_count", data.size()}}}});
    }
    if (path == "me/apprequests" && method == HttpMethod::GET) {
        json data = json::array();
        if (auto list = Settings::Get("Facebook.appRequests"); list && list->is_array())
            for (json r : *list) {
                if (!r.is_object()) continue;
                // r is a copy, so these additions do not reach the configured list. The receiver
                // is always the current player, while an application given in the entry is kept.
                r["to"] = UserJson(me);
                if (!r.contains("application")) r["application"] = App();
                data.push_back(std::move(r));
            }
        return Ok({{"data", data}});
    }
    if (path == "me/scores" && method == HttpMethod::GET) return Scores(me);
    if (path == "me/scores" && method == HttpMethod::POST) {
        auto score = form.find("score");
        char* end = nullptr;
        long value = score == form.end() ? 0 : std::strtol(score->second.c_str(), &end, 10);
        // The order matters: end is read only after a score was found and strtol has set it. "12"
        // passes; "12x" fails because parsing stops at the x. The upper limit is the largest
        // 32-bit int, as the value is stored as one.
        if (score == form.end() || score->second.empty() || *end != '\0' || value < 0 || value > 2147483647L)
            return Error("(#100) The parameter score is required and must be a whole number");
        if (PlayerPrefs::IsOpen()) PlayerPrefs::SetInt(kScoreKey, static_cast<int>(value));
        return Ok({{"success", true}});
    }
    return Error("(#803) Some of the aliases you requested do not exist: " + path);
}

}  // namespace

// Finishes before it returns: onInit runs inside this call, with the flag already set. The other
// methods here do not check the flag.
void FB::Init(const std::function<void()>& onInit) {
    S().initialized = true;
    if (onInit) onInit();
}

bool FB::IsInitialized() {
    return S().initialized;
}

void FB::ActivateApp() {}

bool FB::IsLoggedIn() {
    ReadSession();
    return S().session.has_value();
}

// The pointer leads into the shared state and is null when signed out. Do not keep it across
// LogOut or Reset, which destroy the token; another sign-in changes the token behind it.
const AccessToken* FB::CurrentAccessToken() {
    ReadSession();
    return S().session ? &S().session->token : nullptr;
}

void FB::LogInWithReadPermissions(const std::vector<std::string>& permissions, FacebookDelegate callback) {
    auto& s = S();
    ReadSession();
    // Only one sign-in can wait at a time. The second caller gets the error, and the first keeps
    // its dialog and callback.
    if (s.login) return Deliver(callback, Error("A sign-in is already in progress"));
    if (Offline()) return Deliver(callback, Error("Network unavailable"));
    // The setting answers without a dialog: "cancel" and "error" give those outcomes, other text
    // is the name to sign in as, and an empty value opens the dialog.
    std::string answer = Settings::GetString("Facebook.loginAnswer");
    if (answer == "cancel") {
        Result r;
        r.Cancelled = true;
        r.RawResult = R"({"cancelled":true})";
        return Deliver(callback, r);
    }
    if (answer == "error") return Deliver(callback, Error("The sign-in failed"));
    if (!answer.empty()) return SignInAs(answer, permissions, callback);
    // The caller is parked here until AnswerLogin takes it out; no result is delivered before
    // that.
    s.login = std::move(callback);
    s.loginPermissions = permissions;
    if (auto* dialog = FacebookLoginDialog::Find()) dialog->Open();
}

bool FB::IsLoginDialogOpen() {
    return S().login.has_value();
}

std::vector<TestUser> FB::TestUsers() {
    return UsersFrom("Facebook.testUsers");
}

void FB::AnswerLogin(const std::string& userName) {
    auto& s = S();
    if (!s.login) return;
    // The callback is taken out and the slot cleared before anything is delivered. Without an
    // engine Deliver runs the callback at once, and a sign-in started from it would otherwise be
    // refused as already in progress.
    FacebookDelegate callback = std::move(*s.login);
    s.login.reset();
    if (auto* dialog = FacebookLoginDialog::Find()) dialog->Close();
    if (userName.empty()) {
        Result r;
        r.Cancelled = true;
        r.RawResult = R"({"cancelled":true})";
        return Deliver(callback, r);
    }
    SignInAs(userName, s.loginPermissions, callback);
}

void FB::LogOut() {
    auto& s = S();
    ReadSession();
    s.session.reset();
    // With the session gone, this deletes the stored copy, so the next start does not restore it.
    SaveSession();
}

void FB::API(const std::string& query, HttpMethod method, const FacebookDelegate& callback,
             const std::map<std::string, std::string>& formData) {
    ReadSession();
    if (Offline()) return Deliver(callback, Error("Network unavailable"));
    // Graph has done its work before the result is queued: a posted score is stored by the time
    // this returns, and only the callback waits. Offline, the query is not run at all.
    Deliver(callback, Graph(query, method, formData));
}

void FB::ShareLink(const std::string& contentURL, const std::string& contentTitle,
                   const std::string& contentDescription, const std::string& photoURL,
                   const FacebookDelegate& callback) {
    if (Offline()) return Deliver(callback, Error("Network unavailable"));
    if (contentURL.empty()) return Deliver(callback, Error("The link to share is missing"));
    // The web share dialog, in the browser as a phone without the Facebook app opens it.
    std::string address = "https://www.facebook.com/sharer/sharer.php?u=" + UrlEscape(contentURL);
    if (!contentTitle.empty()) address += "&title=" + UrlEscape(contentTitle);
    if (!contentDescription.empty()) address += "&description=" + UrlEscape(contentDescription);
    if (!photoURL.empty()) address += "&picture=" + UrlEscape(photoURL);
    Application::OpenURL(address);
    // The result means that the address was handed to OpenURL; it does not wait for the player to
    // finish in the browser.
    Deliver(callback, Ok({{"posted", true}}));
}

// The mode is only remembered for GetShareDialogMode; ShareLink takes the same path whatever it
// is.
void FB::Mobile::ShareDialogMode(facebook::ShareDialogMode mode) {
    S().shareMode = mode;
}

ShareDialogMode FB::Mobile::GetShareDialogMode() {
    return S().shareMode;
}

void FB::DeliverPending() {
    auto& s = S();
    if (s.pending.empty()) return;
    std::vector<Pending> due;
    // Results queued in this frame stay in front and older ones move to the end, both in order.
    // One queued in frame 10 stays while the count is 10 and is delivered at 11.
    auto split = std::stable_partition(s.pending.begin(), s.pending.end(),
                                       [](const Pending& p) { return p.frame >= Time::frameCount; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(s.pending.end()));
    // The due results leave the queue before their callbacks run, since a callback may call the
    // API again and add to the queue.
    s.pending.erase(split, s.pending.end());
    for (auto& p : due) p.callback(p.result);
}

// Clears the memory only. Waiting callbacks are dropped without being called, and a session stored
// in PlayerPrefs is read again at the next use.
void FB::Reset() {
    auto& s = S();
    s.initialized = false;
    s.sessionRead = false;
    s.session.reset();
    s.shareMode = ShareDialogMode::AUTOMATIC;
    s.login.reset();
    s.loginPermissions.clear();
    s.pending.clear();
}

}  // namespace qv::facebook
