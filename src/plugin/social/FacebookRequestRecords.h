#pragma once
// The friend and request records of the friends screen. Their member names are the JSON member names of
// the Graph API answers they mirror; absent members keep their fresh values.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace qv {

struct FacebookApplication {
    std::string id, name, category, link;
};
struct User {
    std::string name, id;
};
struct AppRequest {
    FacebookApplication application;
    std::string created_time;
    std::string data;  // the kind: "ask", "give", or empty
    User from;
    User to;
    std::string id;
    std::string message;
};
struct AppRequests {
    std::vector<AppRequest> data;
};
struct FacebookFriends {
    std::vector<User> data;
};
struct AppRequestUser {
    std::string id;
    std::vector<FacebookFriends> apprequests;
};
struct AppRequestsByFriend {
    std::vector<AppRequestUser> friends;
};
struct AppRequestsAskGet {
    std::vector<AppRequest> asks, gives, empty;
};

void to_json(nlohmann::json& j, const FacebookApplication& v);
void from_json(const nlohmann::json& j, FacebookApplication& v);
void to_json(nlohmann::json& j, const User& v);
void from_json(const nlohmann::json& j, User& v);
void to_json(nlohmann::json& j, const AppRequest& v);
void from_json(const nlohmann::json& j, AppRequest& v);
void to_json(nlohmann::json& j, const AppRequests& v);
void from_json(const nlohmann::json& j, AppRequests& v);
void to_json(nlohmann::json& j, const FacebookFriends& v);
void from_json(const nlohmann::json& j, FacebookFriends& v);

}  // namespace qv
