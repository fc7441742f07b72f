#pragma once
// The Facebook SDK as a game sees it: Init with a completion and app activation, sign-in with read
// permissions, sign-out, Graph API requests, link sharing and the share dialog's mode. Results carry the raw
// JSON text, an error text (empty when none) and a cancelled flag, and are delivered on the main thread one
// frame after the call, as the SDK's callbacks arrive.
//
// On the desktop the service is a stand-in fed from the settings under "Facebook":
//   testUsers    [{"id", "name"}]      the accounts the sign-in dialog offers (a typed name makes one more)
//   friends      [{"id", "name"}]      the signed-in player's friends ("/me/friends")
//   appRequests  [AppRequest records]  the requests sent to the player ("/me/apprequests")
//   scores       [{"user", "score"}]   the friends' scores ("/me/scores", with the player's own posted one)
//   loginAnswer  "" (show the dialog), "cancel", "error" or a user's name: answers sign-ins at once
// The sign-in is a dialog drawn over the game (FacebookLoginDialog); it survives restarts through this data
// folder's preferences, as the SDK keeps its session. Pictures are generated avatars served on a loopback
// port (PictureHost). Shared links open in the browser (Application::OpenURL). The access token is made per
// sign-in and never written to the log or the disk.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qv::facebook {

enum class HttpMethod { GET, POST, DELETE };
enum class ShareDialogMode { AUTOMATIC, NATIVE, WEB, FEED };

// A login, Graph or share result.
struct Result {
    std::string RawResult;
    std::string Error;
    bool Cancelled = false;
};
using FacebookDelegate = std::function<void(const Result&)>;

struct AccessToken {
    std::string TokenString;
    std::string UserId;
    std::vector<std::string> Permissions;
};

struct TestUser {
    std::string id;
    std::string name;
};

class FB {
public:
    // Initialises the SDK; `onInit` runs once it is ready (at once on the desktop).
    static void Init(const std::function<void()>& onInit);
    static bool IsInitialized();
    static void ActivateApp();

    static bool IsLoggedIn();
    // The signed-in player's token; nullptr when signed out.
    static const AccessToken* CurrentAccessToken();
    static void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                         FacebookDelegate callback);
    static void LogOut();

    // A Graph API request ("me?fields=name", "/me/picture?...", "/<friend id>/picture?...", "/me/friends",
    // "/me/apprequests", "/me/scores"); POST fields in `formData`.
    static void API(const std::string& query, HttpMethod method, const FacebookDelegate& callback,
                    const std::map<std::string, std::string>& formData = {});
    static void ShareLink(const std::string& contentURL, const std::string& contentTitle,
                          const std::string& contentDescription, const std::string& photoURL,
                          const FacebookDelegate& callback);

    struct Mobile {
        static void ShareDialogMode(facebook::ShareDialogMode mode);
        static facebook::ShareDialogMode GetShareDialogMode();
    };

    // The desktop sign-in dialog: whether one is waiting, whom it offers, and its answer (a user's name,
    // an empty name cancels).
    static bool IsLoginDialogOpen();
    static std::vector<TestUser> TestUsers();
    static void AnswerLogin(const std::string& userName);

    // Runs the results that are due (each frame, by the dialog's overlay).
    static void DeliverPending();
    // Forgets the initialisation, the session in memory, the dialog and pending results (tests).
    static void Reset();
};

}  // namespace qv::facebook
