// Sign-in through the login handler and the Facebook gateway to the desktop Facebook service: each login
// type online and offline, sign-out, the silent sign-in of a returning player, the login screen's
// agreements and its way on, the gateway's name, picture and share steps, the friends screen fed by the
// service, and the sample scenes.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "PluginTestSupport.h"
#include "platform/core/Application.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/services/facebook/FB.h"
#include "platform/services/facebook/FacebookLoginDialog.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "plugin/social/FacebookFriendsHandler.h"
#include "plugin/social/FacebookHandler_Vorlint.h"
#include "plugin/social/FacebookRequestFriendsHandler.h"
#include "plugin/social/LoginHandler.h"
#include "plugin/social/LoginSceneCalls.h"
#include "plugin/social/UserItem.h"
#include "samples/Dummy_GameManagerHandler.h"
#include "samples/Dummy_MenuPageHandler.h"

namespace qv::test {
namespace {

using facebook::FB;
using LoginType = LoginHandler::LoginType;

// The bridge, with the Facebook app installed or not.
struct SocialBridge : RecordingBridge {
    // Read when a login asks about the package, so a test has to set it before signing in.
    bool facebookInstalled = false;
    bool IsGameAlreadyInstalled(const std::string& package) override {
        return facebookInstalled && package == FacebookHandler_Vorlint::kFacebookPackage;
    }
};

// Replaces the app's outward contacts with recorders: native calls land in the bridge, log lines
// in log, opened addresses in opened and login events in events. Tests act on the real components
// and then compare these lists.
class SocialTest : public PluginTest {
protected:
    void SetUp() override {
        // The base class has to run first, because it clears all setting overrides and would wipe
        // the ones made below.
        PluginTest::SetUp();
        FB::Reset();
        bridgeInstalled = ScopedService<NativeBridge>::Install(bridge);
        logSink = Log::AddSink([this](LogLevel, const std::string& m) { log.push_back(m); });
        Application::SetURLOpener([this](const std::string& uri) { opened.push_back(uri); });
        RegisterSceneOnce("Login", 20);
        // These settings are the desktop service's data. Bob (102) is both a user and a friend and
        // has sent an "ask", Cleo (103) has sent a "give", and Dev (104) has sent nothing. The
        // friends tests rely on these roles and on the order.
        Settings::Override("Facebook.testUsers", R"([{"id":"101","name":"Ann"},{"id":"102","name":"Bob"}])");
        Settings::Override("Facebook.friends", R"([{"id":"102","name":"Bob"},{"id":"103","name":"Cleo"},
                                                   {"id":"104","name":"Dev"}])");
        Settings::Override("Facebook.appRequests",
                           R"([{"id":"r1","from":{"id":"102","name":"Bob"},"data":"ask"},
                               {"id":"r2","from":{"id":"103","name":"Cleo"},"data":"give"}])");
    }
    // The opener and the log sink capture this fixture, so they are removed before the rest is
    // taken down. The bridge stays installed until the base class has destroyed the app, so code
    // running during that still reaches it.
    void TearDown() override {
        Application::SetURLOpener({});
        Log::RemoveSink(logSink);
        events.clear();
        PluginTest::TearDown();
        bridgeInstalled.Reset();
        FB::Reset();
    }

    // The framework object with the Facebook gateway and the login handler, on- or offline.
    LoginHandler& Build(bool online) {
        rig = BuildRig(Record(), online, false);
        rig.pm->gameObject().AddComponent<FacebookHandler_Vorlint>();
        auto& login = rig.pm->gameObject().AddComponent<LoginHandler>();
        // This frame starts the two new components. Listen connects only afterwards, so events
        // raised while they start are not recorded.
        app->Frame();
        Listen();
        return login;
    }
    // A new run of the game: the framework object and the Facebook service's memory go; the data folder
    // stays, or is a new one (another device).
    void Restart(bool newDataFolder) {
        FB::Reset();
        if (newDataFolder) {
            // The old app is destroyed before the new one is made. Assigning directly would
            // construct the second while the first was still alive.
            app.reset();
            app = std::make_unique<TestApp>();
            // Systems belong to the engine, so the new one needs the pump again; without it no
            // HTTP completion would be delivered and Settle would time out. The pump itself is a
            // fixture member and outlives both apps.
            app->engine().AddSystem(&pump);
        } else if (rig.pm) {
            // On the first call nothing has been built and rig.pm is null. Otherwise a frame
            // follows, so that the destruction takes effect before Build creates the next
            // framework object.
            Destroy(&rig.pm->gameObject());
            app->Frame();
        }
        // Drops the pointers to the components that are gone, and keeps a second Restart from
        // destroying the same object again.
        rig = {};
    }
    // Records the login handler's five events in the order raised.
    void Listen() {
        // The events are static and outlive any one handler. The old connections go first, or each
        // event would be recorded twice after a second Build.
        connections.clear();
        connections.push_back(
            LoginHandler::Authenticated.Connect([this] { events.push_back("Authenticated"); }));
        connections.push_back(
            LoginHandler::AuthenticateFailed.Connect([this] { events.push_back("AuthenticateFailed"); }));
        connections.push_back(LoginHandler::Share.Connect([this] { events.push_back("Share"); }));
        connections.push_back(LoginHandler::LoadName.Connect(
            [this](const std::string& name) { events.push_back("LoadName " + name); }));
        // The picture may be null, which is recorded as "none". Otherwise its size is recorded, so
        // a test can tell a downloaded 128x128 picture from a missing one.
        connections.push_back(LoginHandler::LoadPicture.Connect([this](const std::shared_ptr<Sprite>& s) {
            events.push_back(s ? "LoadPicture " + std::to_string(s->texture->width()) + "x" +
                                     std::to_string(s->texture->height())
                               : "LoadPicture none");
        }));
    }
    // Frames until no Facebook dialog, result, or picture download is outstanding: quiet for several frames
    // in a row, since a result arrives a frame after its call and may start a download.
    void Settle() {
        // A request seen after a frame sets the count back to zero. If three frames are quiet and
        // the fourth starts a download, six more quiet frames are needed once it has finished.
        int quiet = 0;
        for (int frame = 0; frame < 20000 && quiet < 6; ++frame) {
            ASSERT_TRUE(FramesUntil([] { return !HttpClient::Default().HasRequestsInFlight(); }));
            app->Frame();
            quiet = HttpClient::Default().HasRequestsInFlight() ? 0 : quiet + 1;
        }
        // Fails when the frame limit ran out first, so a test doesn't go on to compare
        // half-finished results.
        ASSERT_GE(quiet, 6);
    }
    bool Logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    // Tells only whether a type is stored, not which one.
    static bool StoredType() { return PlayerPrefs::HasKey(LoginHandler::kAuthenticationTypeKey); }

    SocialBridge bridge;
    ServiceInstallation bridgeInstalled;
    Rig rig;
    std::vector<std::string> events, log, opened;
    std::vector<Connection> connections;
    // The number AddSink returned, needed to remove the sink again.
    int logSink = 0;
};

using Events = std::vector<std::string>;

// Each row runs in a new data folder, so a sign-in stored by one row can't reach the next. The
// events are compared twice: straight after the call, and again once everything has settled, when
// the list must hold both groups.
TEST_F(SocialTest, EachLoginTypeOnlineAndOffline) {
    const struct {
        const char* name;
        LoginType type;
        bool online;
        const char* answer;  // the dialog's answer: a user's name, "" cancels; null: no dialog expected
        Events atOnce;       // raised before any frame runs
        Events later;        // after the service and the picture download answered
        bool stored;         // "login_page_authetication_type" written
        std::vector<std::string> toasts;
    } cases[] = {
        {"guest",
         LoginType::GUEST,
         true,
         nullptr,
         {"Authenticated", "LoadName Guest", "LoadPicture none"},
         {},
         false,
         {}},
        {"guest offline",
         LoginType::GUEST,
         false,
         nullptr,
         {"Authenticated", "LoadName Guest", "LoadPicture none"},
         {},
         false,
         {}},
        {"facebook",
         LoginType::FACEBOOK,
         true,
         "Ann",
         {},
         {"Authenticated", "Share", "LoadName Ann", "LoadPicture 128x128"},
         true,
         {}},
        {"facebook, a typed name",
         LoginType::FACEBOOK,
         true,
         "Zoe Quinn",
         {},
         {"Authenticated", "Share", "LoadName Zoe Quinn", "LoadPicture 128x128"},
         true,
         {}},
        {"facebook cancelled", LoginType::FACEBOOK, true, "", {}, {"AuthenticateFailed"}, false, {}},
        {"facebook offline", LoginType::FACEBOOK, false, nullptr, {}, {}, false, {"Network Not Available"}},
        {"twitter", LoginType::TWITTER, true, nullptr, {}, {}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(true);
        bridge.toasts.clear();
        events.clear();
        auto& login = Build(c.online);
        login.Login(c.type);
        // The requested type is recorded whatever happens next, even for the offline, cancelled
        // and Twitter rows.
        EXPECT_EQ(login.loginType, c.type);
        EXPECT_EQ(events, c.atOnce);
        // The pointer is tested, not the text: an empty answer still expects a dialog, which is
        // then cancelled, while null means that none may open.
        EXPECT_EQ(FB::IsLoginDialogOpen(), c.answer != nullptr);
        if (c.answer) {
            // The service counts the dialog as open at once, but its object is looked up only
            // after a frame has run. Answering it closes it within the call.
            app->Frame();
            auto* dialog = facebook::FacebookLoginDialog::Find();
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->isOpen());
            FB::AnswerLogin(c.answer);
            EXPECT_FALSE(dialog->isOpen());
        }
        Settle();
        Events all = c.atOnce;
        all.insert(all.end(), c.later.begin(), c.later.end());
        // The name and the picture load side by side: they may arrive in either order.
        auto loadsInAnyOrder = [](Events e) {
            // Sorting begins at the first "Load" entry, so the order of "Authenticated" and
            // "Share" is still checked. A list that ends "LoadPicture 128x128", "LoadName Ann"
            // becomes name first, then picture. Without such an entry the range is empty and
            // nothing moves.
            auto first =
                std::find_if(e.begin(), e.end(), [](const std::string& x) { return x.starts_with("Load"); });
            std::sort(first, e.end());
            return e;
        };
        EXPECT_EQ(loadsInAnyOrder(events), loadsInAnyOrder(all));
        EXPECT_EQ(StoredType(), c.stored);
        // Raising "Authenticated" isn't the same as being signed in: a guest raises it but stores
        // no type. With nothing stored, the handler reports false and GUEST.
        EXPECT_EQ(login.isAuthenticated(), c.stored);
        EXPECT_EQ(login.getAuthenticatedType(), c.stored ? LoginType::FACEBOOK : LoginType::GUEST);
        EXPECT_EQ(bridge.toasts, c.toasts);
    }
}

// Calls the gateway directly, past the login handler. Both check for a connection and each has its
// own text, so this toast differs from the one in the table above.
TEST_F(SocialTest, GatewayOfflineShowsItsToastAndRaisesNothing) {
    Build(false);
    FacebookHandler_Vorlint::Instance->Login();
    Settle();
    EXPECT_EQ(bridge.toasts, std::vector<std::string>{"Internet Not Available"});
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(FB::IsLoginDialogOpen());
}

TEST_F(SocialTest, FacebookNameAndPictureComeAfterAuthenticatedAndShare) {
    // With this setting the service answers the dialog by itself, so no AnswerLogin call is
    // needed.
    Settings::Override("Facebook.loginAnswer", "Ann");
    auto& login = Build(true);
    login.Login(LoginType::FACEBOOK);
    app->Frame();
    // The sign-in result raised both at once; the name and the picture wait for their own answers.
    EXPECT_EQ(events, (Events{"Authenticated", "Share"}));
    // The type is already stored when the result arrives, before the name or picture is there. 1
    // is the number kept for Facebook.
    EXPECT_EQ(PlayerPrefs::GetInt(LoginHandler::kAuthenticationTypeKey), 1);
    Settle();
    EXPECT_EQ(FacebookHandler_Vorlint::Instance->userName, "Ann");
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(SocialTest, SignOutForgetsTheTypeAndSignsOutOfFacebookOnlyAfterAFacebookSignIn) {
    Settings::Override("Facebook.loginAnswer", "Ann");
    auto& login = Build(true);
    login.Login(LoginType::FACEBOOK);
    Settle();
    // Written by the test, so that the sign-out has a name to remove.
    PlayerPrefs::SetString(LoginHandler::kPlayerNameKey, "Ann");
    ASSERT_TRUE(FB::IsLoggedIn());
    login.SignOut();
    EXPECT_FALSE(FB::IsLoggedIn());
    EXPECT_FALSE(StoredType());
    EXPECT_FALSE(PlayerPrefs::HasKey(LoginHandler::kPlayerNameKey));
    EXPECT_TRUE(Logged("Sign OUt Successfully"));

    // A guest's sign-out leaves the Facebook service alone (here it still holds an older sign-in) and is a
    // no-op on the absent keys.
    login.Login(LoginType::FACEBOOK);
    Settle();
    // Removing only the stored type separates the two states: the service still holds Ann's
    // sign-in while the handler no longer knows of it. SignOut must go by the stored type.
    PlayerPrefs::DeleteKey(LoginHandler::kAuthenticationTypeKey);
    login.Login(LoginType::GUEST);
    // The first sign-out logged the same line, so the log has to be emptied for the last check to
    // mean anything.
    log.clear();
    login.SignOut();
    EXPECT_TRUE(FB::IsLoggedIn());
    EXPECT_FALSE(StoredType());
    EXPECT_TRUE(Logged("Sign OUt Successfully"));
}

TEST_F(SocialTest, ReturningPlayerIsSignedInSilentlyAndTheLoginScreenMovesOn) {
    Settings::Override("Facebook.loginAnswer", "Ann");
    {
        // The inner scope ends this reference before Restart destroys the handler it refers to.
        auto& login = Build(true);
        login.Login(LoginType::FACEBOOK);
        Settle();
    }
    // A restart: the service's memory is gone, its session and the stored type are in the data folder.
    Restart(false);
    // Takes Ann's automatic answer away, so the sign-in below can't come from a dialog. It has to
    // come from the saved session.
    Settings::Override("Facebook.loginAnswer", "");
    events.clear();
    auto& login = Build(true);
    EXPECT_EQ(login.getAuthenticatedType(), LoginType::FACEBOOK);
    // Set after Build, which points the next scene at "PolicyLevel". The framework object survives
    // the scene load that follows, so the value is still there when the login screen reads it.
    rig.pm->NextScene = "menu";
    app->engine().LoadSceneNow("Login");
    GameObject& screen = GameObject::Create("Canvas");
    auto& calls = screen.AddComponent<LoginSceneCalls>();
    calls.Loading = &GameObject::Create("Loading");
    // Starts hidden, so that finding it active later shows the screen turned it on.
    calls.Loading->SetActive(false);
    app->Frame();  // Start: signs in again
    EXPECT_FALSE(FB::IsLoginDialogOpen());
    EXPECT_EQ(events, (Events{"Authenticated", "Share"}));
    EXPECT_TRUE(calls.Loading->activeSelf());
    // The scene change takes effect in the frame after the sign-in, which is why the loading
    // object can still be checked just above.
    app->Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "menu");
    Settle();
    // The picture arrives after the login screen has gone. It is searched for because the name may
    // come before or after it.
    EXPECT_NE(std::find(events.begin(), events.end(), "LoadPicture 128x128"), events.end());
}

TEST_F(SocialTest, LoginScreenChecksBothAgreementsAndGoesOnWhateverTheOutcome) {
    struct Screen {
        LoginSceneCalls* calls;
        Toggle* privacy;
        Toggle* user;
    };
    // Opens a fresh login screen and returns pointers into its scene. They are valid only until
    // the scene changes, so every row that may leave the screen opens its own.
    auto open = [this](const std::string& nextScene) {
        Restart(false);
        Build(true);
        rig.pm->NextScene = nextScene;
        app->engine().LoadSceneNow("Login");
        GameObject& root = GameObject::Create("Canvas");
        auto& calls = root.AddComponent<LoginSceneCalls>();
        Screen s{&calls, &GameObject::Create("Privacy", &root.transform()).AddComponent<Toggle>(),
                 &GameObject::Create("User", &root.transform()).AddComponent<Toggle>()};
        calls.privacyPolicyCheckbox = s.privacy;
        calls.userAgreementCheckbox = s.user;
        calls.privacyPolicyURL = "https://example.com/privacy";
        calls.userAgreementURL = "https://example.com/licence";
        app->Frame();
        return s;
    };
    // The privacy policy is checked first: with neither box ticked only its toast appears, never
    // both. Any toast means the player stays on the login screen.
    const struct {
        bool privacy, user;
        std::vector<std::string> toasts;
        const char* scene;  // where the guest button leads
    } agreements[] = {
        {false, false, {"Please Agree Privacy Policy"}, "Login"},
        {false, true, {"Please Agree Privacy Policy"}, "Login"},
        {true, false, {"Please Agree User Agreement"}, "Login"},
        {true, true, {}, "menu"},
    };
    for (const auto& c : agreements) {
        SCOPED_TRACE(std::to_string(c.privacy) + std::to_string(c.user));
        Screen s = open("menu");
        s.privacy->SetIsOn(c.privacy);
        s.user->SetIsOn(c.user);
        // The bridge lives through all the restarts, so toasts from the previous row have to be
        // removed.
        bridge.toasts.clear();
        events.clear();
        s.calls->Guest();
        app->Frame();
        EXPECT_EQ(bridge.toasts, c.toasts);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), c.scene);
    }

    // Twitter only records the type; the links open the two documents.
    Screen s = open("menu");
    // Both boxes are ticked, so the agreements can't be what keeps the Twitter button on this
    // screen.
    s.privacy->SetIsOn(true);
    s.user->SetIsOn(true);
    events.clear();
    s.calls->Twitter();
    app->Frame();
    EXPECT_EQ(LoginHandler::Instance->loginType, LoginType::TWITTER);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Login");
    EXPECT_TRUE(events.empty());
    s.calls->PrivacyPolicy();
    s.calls->UserAgreements();
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://example.com/privacy", "https://example.com/licence"}));

    // A failed sign-in says so and goes on as well.
    Settings::Override("Facebook.loginAnswer", "cancel");
    bridge.toasts.clear();
    // Uses the same screen, since Twitter didn't leave it. The failure raises the toast, yet the
    // game moves on as it would after a success.
    s.calls->Facebook();
    Settle();
    EXPECT_EQ(bridge.toasts, std::vector<std::string>{"Authentication Failed"});
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "menu");

    // A next scene that names the login screen itself would load it over and over: the menu follows.
    s = open("Login");
    s.privacy->SetIsOn(true);
    s.user->SetIsOn(true);
    log.clear();
    s.calls->Guest();
    app->Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "menu");
    EXPECT_TRUE(
        Logged("PluginManager: the next scene \"Login\" is the scene that loads it; going on to \"menu\""));
    // The corrected name is written back, so a later use of NextScene doesn't meet the login scene
    // again.
    EXPECT_EQ(rig.pm->NextScene, "menu");
}

TEST_F(SocialTest, GatewaySwitchesToWebSharingWithoutTheAppAndSharesTheConfiguredLink) {
    for (bool installed : {false, true}) {
        Restart(true);
        bridge.facebookInstalled = installed;
        Settings::Override("Facebook.loginAnswer", "Ann");
        auto& login = Build(true);
        login.Login(LoginType::FACEBOOK);
        // Read before any frame runs: the sharing mode is chosen during the Login call, not when
        // its result arrives.
        EXPECT_EQ(FB::Mobile::GetShareDialogMode(),
                  installed ? facebook::ShareDialogMode::AUTOMATIC : facebook::ShareDialogMode::WEB);
        Settle();
    }
    // The share link comes from the loaded configuration; before it has loaded nothing is shared.
    auto* facebook = FacebookHandler_Vorlint::Instance.get();
    rig.data->isInitilized = false;
    facebook->FacebookshareMainThread();
    Settle();
    EXPECT_TRUE(opened.empty());
    rig.data->isInitilized = true;
    rig.data->BaseData.Share.FacebookShare = "https://example.com/game?a=1&b=2";
    facebook->FacebookshareMainThread();
    Settle();
    // The link is percent-encoded as a whole. Without that, its "&b=2" would be read as a
    // parameter of the sharing page and be lost from the shared address. The single entry also
    // shows that the earlier attempt wasn't kept and sent later.
    EXPECT_EQ(opened, std::vector<std::string>{"https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2F"
                                               "example.com%2Fgame%3Fa%3D1%26b%3D2"});
    // A share that fails is only logged.
    Network::SetOffline(true);
    facebook->FacebookshareMainThread();
    Settle();
    EXPECT_TRUE(Logged("Facebook share: Network unavailable"));
}

// An answer without an address and an answer of the wrong shape both give an empty url. Only the
// flag tells them apart: a missing "url" is acceptable, while a "data" that isn't an object, or
// text that doesn't parse, is a format error.
TEST_F(SocialTest, PictureAnswersAndTheirUrls) {
    const struct {
        const char* answer;
        const char* url;
        bool formatError;
    } cases[] = {
        {R"({"data":{"url":"http://h/p.png","width":128}})", "http://h/p.png", false},
        {R"({"data":{"width":128}})", "", false},
        {R"({"data":"x"})", "", true},
        {R"([1,2])", "", true},
        {"not json", "", true},
    };
    for (const auto& c : cases) {
        bool formatError = false;
        EXPECT_EQ(FacebookHandler_Vorlint::DeserializePictureUrl(c.answer, &formatError), c.url) << c.answer;
        EXPECT_EQ(formatError, c.formatError) << c.answer;
    }
}

// Six calls are made before a single frame runs, and their results are expected in call order. The
// outcome follows the state at the time of the call: the first is refused although a sign-in
// follows it, and the scores are accepted before the sign-in's callback has arrived.
TEST_F(SocialTest, GraphStandInAnswersScoresAndRefusesWithoutASignIn) {
    Build(true);
    std::vector<facebook::Result> results;
    auto keep = [&results](const facebook::Result& r) { results.push_back(r); };
    FB::API("me?fields=name", facebook::HttpMethod::GET, keep);
    Settings::Override("Facebook.loginAnswer", "Ann");
    FB::LogInWithReadPermissions({"public_profile", "email", "user_friends"}, keep);
    Settings::Override("Facebook.scores", R"([{"user":{"id":"102","name":"Bob"},"score":300}])");
    // The score must be a number as a whole. Reading just the leading digits would store 100 here.
    FB::API("/me/scores", facebook::HttpMethod::POST, keep, {{"score", "100x"}});
    FB::API("/me/scores", facebook::HttpMethod::POST, keep, {{"score", "500"}});
    FB::API("/me/scores", facebook::HttpMethod::GET, keep);
    FB::API("/me/nothing", facebook::HttpMethod::GET, keep);
    EXPECT_TRUE(results.empty());  // delivered at the next frame, as the SDK's callbacks arrive
    app->Frame();
    ASSERT_EQ(results.size(), 6u);
    EXPECT_NE(results[0].Error, "");
    EXPECT_EQ(results[1].Error, "");
    EXPECT_EQ(nlohmann::json::parse(results[1].RawResult)["granted_permissions"],
              "public_profile,email,user_friends");
    EXPECT_NE(results[2].Error, "");
    EXPECT_EQ(results[3].Error, "");
    auto scores = nlohmann::json::parse(results[4].RawResult)["data"];
    // Ann's 500 joins Bob's 300 from the setting and is listed before it. The refused "100x" left
    // no entry.
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_EQ(scores[0]["user"]["name"], "Ann");
    EXPECT_EQ(scores[0]["score"], 500);
    EXPECT_EQ(scores[1]["score"], 300);
    EXPECT_NE(results[5].Error, "");
    // The product's token is a setting that the shipped settings leave out; the service's own token
    // appears in no answer and no log line.
    EXPECT_FALSE(Settings::Get("Facebook.accessToken").has_value());
    // Relies on the sign-in above, since the token is dereferenced without a check.
    const std::string token = FB::CurrentAccessToken()->TokenString;
    EXPECT_EQ(token.size(), 232u);
    for (const auto& r : results) EXPECT_EQ(r.RawResult.find(token), std::string::npos);
    for (const auto& line : log) EXPECT_EQ(line.find(token), std::string::npos);
}

// The friends screen: the list's object, its rows and the screen's controller, as the scene builds them.
class FriendsTest : public SocialTest {
protected:
    void Open() {
        // Comes first because it loads the level scene and creates the handlers; the objects made
        // below then belong to that scene and find the handlers when they start.
        auto& login = Build(true);
        (void)login;
        GameObject& root = GameObject::Create("Canvas");
        screen = &root.AddComponent<FacebookRequestFriendsHandler>();
        list = &root.AddComponent<FacebookFriendsHandler>();
        screen->m_FacebookLoginButton = &GameObject::Create("Login", &root.transform());
        screen->m_FacebookRequestButton = &GameObject::Create("Requests", &root.transform());
        // The request button, select-all and ask-selected all start off, so a test that finds them
        // on knows the screen's own code did it.
        screen->m_FacebookRequestButton->SetActive(false);
        screen->SelectAll = &GameObject::Create("SelectAll", &root.transform()).AddComponent<Toggle>();
        screen->AskSelectedButton = &GameObject::Create("Ask", &root.transform()).AddComponent<Button>();
        screen->SelectAll->interactable = false;
        screen->AskSelectedButton->interactable = false;
        list->Content = &GameObject::Create("Content", &root.transform());
        // Stands in for a prefab: the list calls it to create a row under the parent it passes,
        // and gets back the row's component.
        list->ItemPrefab = [](GameObject& parent) -> UserItem& {
            GameObject& row = GameObject::Create("Row", &parent.transform());
            auto& item = row.AddComponent<UserItem>();
            item.Name = &GameObject::Create("Name", &row.transform()).AddComponent<Text>();
            // The box is handed over through a call, while the other parts are plain fields. The
            // tests below count on ticks of this box reaching the screen's selection.
            item.SetCheckBox(GameObject::Create("Box", &row.transform()).AddComponent<Toggle>());
            item.SendButton = &GameObject::Create("Send", &row.transform()).AddComponent<Button>();
            item.ReceiveButton = &GameObject::Create("Receive", &row.transform()).AddComponent<Button>();
            // Both buttons start off; only a matching request from that friend should turn one on.
            item.SendButton->interactable = false;
            item.ReceiveButton->interactable = false;
            return item;
        };
        app->Frame();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto* row : list->rows()) out.push_back(row->Name->text);
        return out;
    }
    // Both belong to the scene and aren't owned here. Open replaces them, so they mustn't be used
    // between a Restart and the next Open.
    FacebookRequestFriendsHandler* screen = nullptr;
    FacebookFriendsHandler* list = nullptr;
};

// The request's data text decides the group: "ask", "give" or empty. Of F's four requests one
// lands in each group, and "4" lands in none because "gift" is no known kind.
TEST_F(FriendsTest, RequestsAreGroupedByTheSendingFriendAndKind) {
    Open();
    auto request = [](const char* id, const char* from, const char* kind) {
        AppRequest r;
        r.id = id;
        r.from.id = from;
        r.data = kind;
        return r;
    };
    screen->AppRequests.data = {request("1", "F", "ask"), request("2", "F", "give"), request("3", "F", ""),
                                request("4", "F", "gift"), request("5", "G", "gift")};
    // The requests were placed in the field directly, so the result argument can stay empty.
    screen->DivideAppRequestByFriend({});
    const auto& f = screen->AppRequestsByFriend.at("F");
    ASSERT_EQ(f.asks.size(), 1u);
    EXPECT_EQ(f.asks[0].id, "1");
    ASSERT_EQ(f.gives.size(), 1u);
    EXPECT_EQ(f.gives[0].id, "2");
    ASSERT_EQ(f.empty.size(), 1u);
    EXPECT_EQ(f.empty[0].id, "3");
    const auto& g = screen->AppRequestsByFriend.at("G");  // an entry, though nothing was filed
    EXPECT_TRUE(g.asks.empty() && g.gives.empty() && g.empty.empty());
}

TEST_F(FriendsTest, SignedInTheScreenListsTheFriendsWithTheirRequestsAndSelection) {
    Open();
    // Signed out: the login button; the screen's sign-in brings the list from the service.
    EXPECT_TRUE(list->rows().empty());
    Settings::Override("Facebook.loginAnswer", "Ann");
    screen->LoginButton();
    Settle();
    EXPECT_FALSE(screen->m_FacebookLoginButton->activeSelf());
    EXPECT_TRUE(screen->m_FacebookRequestButton->activeSelf());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bob", "Cleo", "Dev"}));
    EXPECT_TRUE(screen->SelectAll->interactable);
    EXPECT_TRUE(screen->AskSelectedButton->interactable);
    // A copy of the row pointers, used down to the tick-box loop. It holds only while the list
    // isn't rebuilt, which happens at the restart below.
    auto rows = list->rows();
    EXPECT_EQ(rows[1]->itemIndex, 1);
    EXPECT_EQ(rows[1]->userID, "103");
    // Bob asked, Cleo gave, Dev did neither.
    EXPECT_TRUE(rows[0]->SendButton->interactable);
    EXPECT_FALSE(rows[0]->ReceiveButton->interactable);
    EXPECT_FALSE(rows[1]->SendButton->interactable);
    EXPECT_TRUE(rows[1]->ReceiveButton->interactable);
    EXPECT_FALSE(rows[2]->SendButton->interactable || rows[2]->ReceiveButton->interactable);
    EXPECT_NE(rows[0]->PlayerProfilePic, nullptr);  // the friend's picture from the service

    // Receiving logs Cleo's gift and turns the button off.
    rows[1]->Receive();
    EXPECT_FALSE(rows[1]->ReceiveButton->interactable);
    // "r2" is the id of Cleo's request in the fixture's settings.
    EXPECT_TRUE(Logged("r2"));

    // Nothing ticked: ask-selected says so.
    screen->AskSelected();
    EXPECT_EQ(bridge.toasts, std::vector<std::string>{"Please Select At Least One Friend"});
    // Ticked and unticked twice leaves the selection as it was; ticked twice (re-raised) adds twice.
    rows[0]->checkBox->SetIsOn(true);
    rows[0]->checkBox->SetIsOn(false);
    rows[0]->checkBox->SetIsOn(true);
    rows[0]->checkBox->SetIsOn(false);
    EXPECT_TRUE(screen->selectedFriends.empty());
    // Calls the handler itself, so the same state can be reported twice without the box changing.
    // The selection is a plain list and keeps both entries.
    rows[0]->OnCheckBox(true);
    rows[0]->OnCheckBox(true);
    EXPECT_EQ(screen->selectedFriends, (std::vector<std::string>{"102", "102"}));
    screen->selectedFriends.clear();
    // Changes the box without raising its event, so the selection just emptied by hand isn't
    // touched.
    rows[0]->checkBox->SetIsOnWithoutNotify(false);
    // Select-all on ticks every row; off clears every tick box and each row removes its id once.
    screen->SelectAll->SetIsOn(true);
    EXPECT_EQ(screen->selectedFriends, (std::vector<std::string>{"102", "103", "104"}));
    screen->AskSelected();
    // Still the one toast from the empty selection: asking with friends selected adds no other.
    EXPECT_EQ(bridge.toasts.size(), 1u);
    screen->SelectAll->SetIsOn(false);
    EXPECT_TRUE(screen->selectedFriends.empty());
    for (auto* row : rows) EXPECT_FALSE(row->checkBox->isOn());

    // A later start finds Facebook as the stored sign-in and fills the list again without a tap.
    Settings::Override("Facebook.loginAnswer", "");
    Restart(false);
    Open();
    Settle();
    EXPECT_FALSE(FB::IsLoginDialogOpen());
    // Three rows, not six: the restarted screen fills a new list.
    EXPECT_EQ(Names().size(), 3u);
}

// The sign-in button goes away even when the sign-in fails. The request button was inactive from
// the start and stays so, and no rows are created.
TEST_F(FriendsTest, FailedSignInHidesTheLoginButtonAndKeepsTheRequestButton) {
    Open();
    Settings::Override("Facebook.loginAnswer", "error");
    screen->LoginButton();
    Settle();
    EXPECT_FALSE(screen->m_FacebookLoginButton->activeSelf());
    EXPECT_FALSE(screen->m_FacebookRequestButton->activeSelf());
    EXPECT_TRUE(list->rows().empty());
}

// The sample game page with its three pages and coin field.
class SampleTest : public SocialTest {
protected:
    Dummy_GameManagerHandler& OpenGame() {
        // Unlike Build, this keeps the ad components, because the sample page asks for a rewarded
        // video.
        rig = BuildRig(Record(), true);
        GameObject& root = GameObject::Create("Canvas");
        auto& game = root.AddComponent<Dummy_GameManagerHandler>();
        game.text = &GameObject::Create("Timer", &root.transform()).AddComponent<Text>();
        game.coins_text = &GameObject::Create("Coins", &root.transform()).AddComponent<Text>();
        for (const char* page : {"GameCompleted_UI", "GameFailed_UI", "pausePage_UI"}) {
            GameObject& p = GameObject::Create(page, &root.transform());
            p.SetActive(false);
            game.UI.emplace_back(&p);
        }
        // Set before the frame that starts the page, since the coins field is expected to show 50
        // right after it.
        game.totalcoins = 50;
        app->Frame();
        return game;
    }
    // Gives the names of the active pages, so comparing with one name also proves that the other
    // two are hidden.
    static std::vector<std::string> Shown(const Dummy_GameManagerHandler& game) {
        std::vector<std::string> out;
        for (const auto& p : game.UI)
            if (p->activeSelf()) out.push_back(p->name);
        return out;
    }
};

TEST_F(SampleTest, TimerGameCompletesAfterFifteenSecondsPausesAndPaysForAVideo) {
    auto& game = OpenGame();
    EXPECT_EQ(game.coins_text->text, "50");
    // The two runs lie on either side of the limit: at 14.5 seconds the timer must still be going,
    // and at about 15.5 it must have ended.
    app->Run(14.5);
    EXPECT_TRUE(game.isTimeStart);
    EXPECT_TRUE(Shown(game).empty());
    app->Run(1.0);
    EXPECT_FALSE(game.isTimeStart);
    EXPECT_EQ(Shown(game), std::vector<std::string>{"GameCompleted_UI"});
    const float stopped = game.timeValue;
    EXPECT_GT(stopped, 15.0f);
    app->Run(1.0);
    // An exact comparison is right here, because a stopped timer adds nothing at all.
    EXPECT_EQ(game.timeValue, stopped);

    game.playAgain();
    EXPECT_TRUE(Shown(game).empty());
    EXPECT_TRUE(game.isTimeStart);
    game.Pause();
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_EQ(Shown(game), std::vector<std::string>{"pausePage_UI"});
    // The same call pauses and resumes. The second one also puts the global time scale back to 1
    // for the steps that follow.
    game.Pause();
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(Shown(game).empty());
    game.GameFailed();
    EXPECT_EQ(Shown(game), std::vector<std::string>{"GameFailed_UI"});

    // A rewarded video closed early: the coins field says so; watched to the end: 100 coins more.
    for (bool watched : {false, true}) {
        game.ShowRewardVideo();
        // The test reports the outcome itself instead of waiting for an ad to play. The early
        // close comes first, so 150 (50 + 100) also shows that it added nothing.
        rig.pm->VideoWatchedSuccessfully(watched);
        app->Frame();
        EXPECT_EQ(game.coins_text->text, watched ? "150" : "Coins Not added..");
    }
}

TEST_F(SampleTest, MenuPageSignsInWithFacebookAndPostsTheScore) {
    Settings::Override("Facebook.loginAnswer", "Ann");
    // Begins with an empty score list, so the first entry read back can only be the one the menu
    // page posted.
    Settings::Override("Facebook.scores", "[]");
    Build(true);
    auto& menu = GameObject::Create("Menu").AddComponent<Dummy_MenuPageHandler>();
    app->Frame();
    menu.FacebookLogin();
    Settle();
    EXPECT_EQ(events.front(), "Authenticated");
    menu.FacebookScore();
    // Lets the post finish before the scores are read back through a separate request.
    Settle();
    std::vector<facebook::Result> results;
    FB::API("/me/scores", facebook::HttpMethod::GET,
            [&](const facebook::Result& r) { results.push_back(r); });
    app->Frame();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(results[0].RawResult)["data"][0]["score"], 100);
}

}  // namespace
}  // namespace qv::test
