// The native library bridge, its callback receiver and the exit page, through the desktop stand-in of the
// maker's library and the real message dispatch (answers arrive as messages to "PluginManager").
#include <filesystem>

#include "PluginTestSupport.h"
#include "content/ExitPagePrefab.h"
#include "platform/core/Application.h"
#include "platform/input/Input.h"
#include "platform/services/android/DesktopNativeLibrary.h"
#include "platform/services/android/EngineMessages.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UI.h"
#include "plugin/core/BridgeHooks.h"
#include "plugin/native/AppIdentifier.h"
#include "plugin/native/BridgeManager_Vorlint.h"
#include "plugin/native/ExitGamePage.h"
#include "plugin/native/StackManager.h"
#include "plugin/native/VorlintLibHandler_Vorlint.h"

namespace qv::test {
namespace {

using android::DesktopNativeLibrary;

class NativeBridgeTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        DesktopNativeLibrary::Reset();
        DesktopNativeLibrary::Register();
        Application::ResetForTests();
        Time::timeScale = 1;
        // SetUp runs for each test while the registered scene stays known, hence the "once". The
        // Back key test loads this scene by name.
        RegisterSceneOnce("VehicleSelection", 2);
    }
    // A dialog sets the time scale to 0, so a test that ends with one open would otherwise hand a
    // stopped clock to the next test.
    void TearDown() override {
        DesktopNativeLibrary::Reset();
        Time::timeScale = 1;
        PluginTest::TearDown();
    }
    // The framework object with the bridge, its stack and the receiver, in a level scene.
    void Build(bool online, int exitPageAdType = 0) {
        qv::BaseData record = Record();
        record.exitPageAdType = exitPageAdType;
        // The code is stored in lower case; the promo test types it in upper case to show that
        // case does not matter.
        record.Promo = {true, 100, "qrv7x2kd"};
        record.Share = {"http://maker/share.txt", "http://maker/wa.txt", "http://maker/tw.txt"};
        record.ExitGame.gamePackage = "com.vorlint.racer";
        rig = BuildRig(record, online, false);
        GameObject& go = rig.pm->gameObject();
        bridge = &go.AddComponent<VorlintLibHandler_Vorlint>();
        stack = &go.AddComponent<StackManager>();
        go.AddComponent<BridgeManager_Vorlint>();
        rig.data->CommonData.ExitPage = {"http://maker/exit_landscape.html",
                                         "http://maker/exit_portrait.html"};
        if (auto* h = GameDataHandler::Instance.get()) h->NoInternetLoadGameData();
        Frames(2);
    }
    // Messages are delivered after each frame, so an answer the library posts during a frame
    // reaches the receiver before the next frame begins.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            app->Frame();
            android::EngineMessages::DeliverPending();
        }
    }
    // The release gets a frame of its own, so that a second PressBack counts as a new press and
    // not as a key still held.
    void PressBack() {
        Input::InjectKey(KeyCode::Escape, true);
        Frames(1);
        Input::InjectKey(KeyCode::Escape, false);
        Frames(1);
    }
    // Returns an empty text when no toast has been shown, which lets callers compare without
    // checking the list first.
    std::string LastToast() {
        auto t = DesktopNativeLibrary::ToastsShown();
        return t.empty() ? "" : t.back();
    }
    bool Opened(const std::string& url) {
        for (const auto& u : Application::openedURLs())
            if (u == url) return true;
        return false;
    }
    Rig rig;
    VorlintLibHandler_Vorlint* bridge = nullptr;
    StackManager* stack = nullptr;
};

// Each row builds a fresh rig, presses Back once and compares the dialog, the time scale and the
// web view with the table. Rows that open something press Back again to show that the same key
// closes it.
TEST_F(NativeBridgeTest, BackKeyClosesTheTopPageOrFollowsTheExitFlow) {
    struct Case {
        const char* what;
        bool online;
        int exitPageAdType;
        const char* scene;
        bool dialog;
        bool webView;
    };
    const Case cases[] = {
        {"offline in a level: the exit dialog", false, 2, "PolicyLevel", true, false},
        {"online, type 0, in a level: the exit dialog", true, 0, "PolicyLevel", true, false},
        {"online, type 1: the web view opens", true, 1, "PolicyLevel", false, true},
        {"online, type 2: the exit page hook only", true, 2, "PolicyLevel", false, false},
        {"online, another type: nothing", true, 7, "PolicyLevel", false, false},
        {"offline in the showroom with nothing stacked: nothing", false, 0, "VehicleSelection", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DesktopNativeLibrary::Reset();
        Time::timeScale = 1;
        Build(c.online, c.exitPageAdType);
        // Only the showroom row changes the scene; the PolicyLevel rows stay in the scene that
        // BuildRig leaves active.
        if (std::string(c.scene) == "VehicleSelection") {
            // The framework object belongs to the scene it was built in, so without this the load
            // would destroy it together with the bridge under test.
            DontDestroyOnLoad(rig.pm->gameObject());
            app->engine().LoadSceneNow("VehicleSelection");
        }
        PressBack();
        // This is a copy taken before the second press, so its message and title can still be read
        // once the dialog has closed.
        auto dialog = DesktopNativeLibrary::OpenDialog();
        EXPECT_EQ(dialog.has_value(), c.dialog);
        // The dialog pauses the game. In the other rows time must go on, even when the web view is
        // open.
        EXPECT_EQ(Time::timeScale, c.dialog ? 0.0f : 1.0f);
        EXPECT_EQ(DesktopNativeLibrary::WebViewShown(), c.webView);
        if (c.webView) {
            EXPECT_EQ(DesktopNativeLibrary::WebViewAddress(), "http://maker/exit_landscape.html");
        }
        if (dialog) {
            EXPECT_EQ(dialog->message, "Do you want to exit");
            EXPECT_EQ(dialog->title, Application::productName);
            // While the dialog is up the back key answers it ("no"), and the game goes on.
            PressBack();
            EXPECT_FALSE(DesktopNativeLibrary::OpenDialog().has_value());
            EXPECT_EQ(Time::timeScale, 1.0f);
        }
        if (c.webView) {
            PressBack();
            EXPECT_FALSE(DesktopNativeLibrary::WebViewShown());
        }
        // The frame lets the destruction finish before the next row builds its rig; otherwise two
        // managers could answer the same key press.
        GameObject* go = &rig.pm->gameObject();
        Destroy(*go);
        Frames(1);
    }
}

// The answer message carries only yes or no, so the receiver depends on nativeDialogType, which
// ShowAlertDialog sets, to know which question was answered. Each row shows a dialog, sends the
// answer directly and checks what was opened, whether the game quits and which type remains.
TEST_F(NativeBridgeTest, DialogAnswersAreRoutedByThePurposeShownLast) {
    Build(true);
    struct Case {
        NativeDialogType type;
        const char* answer;
        const char* opened;  // an address the answer opens, or ""
        bool quits;
        // The type normally stays as it was after an answer; in this table only refusing the
        // update sets it back to NONE.
        NativeDialogType after;
    };
    const Case cases[] = {
        {NativeDialogType::EXITPAGE, "NO", "", false, NativeDialogType::EXITPAGE},
        {NativeDialogType::SHAREPOPUP, "yes", "mailto:", false, NativeDialogType::SHAREPOPUP},
        {NativeDialogType::RATEPOPUP, "yes", "market://details?id=com.vorlint.quorvanta", false,
         NativeDialogType::RATEPOPUP},
        {NativeDialogType::UPDATEPOPUP, "yes", "market://details?id=com.vorlint.quorvanta", false,
         NativeDialogType::UPDATEPOPUP},
        {NativeDialogType::UPDATEPOPUP, "no", "", false, NativeDialogType::NONE},
        {NativeDialogType::WATCHVIDEO, "yes", "", false, NativeDialogType::WATCHVIDEO},
        {NativeDialogType::EXITPAGE, "yes", "", true, NativeDialogType::EXITPAGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + c.answer);
        Application::ResetForTests();
        // Starting from a paused clock makes it visible that refusing to exit sets the scale back
        // to 1.
        Time::timeScale = 0;
        bridge->ShowAlertDialog("Question", "Yes", "No", c.type);
        // A false result would mean that no receiver took the message, and the checks below would
        // then say nothing about routing.
        ASSERT_TRUE(android::EngineMessages::Dispatch("PluginManager", "AlertCallback", c.answer));
        EXPECT_EQ(Application::quitRequested(), c.quits);
        EXPECT_EQ(bridge->nativeDialogType, c.after);
        // Where no address is expected, the list itself must be empty. A prefix test could not
        // show that, since every text starts with the empty one. Otherwise rfind with position 0
        // compares only the beginning, so "mailto:" matches whatever subject follows.
        bool opened = std::string(c.opened).empty()
                          ? Application::openedURLs().empty()
                          : !Application::openedURLs().empty() &&
                                Application::openedURLs().back().rfind(c.opened, 0) == 0;
        EXPECT_TRUE(opened);
        if (c.type == NativeDialogType::EXITPAGE && !c.quits) {
            EXPECT_EQ(Time::timeScale, 1.0f);
        }
        // Agreeing to rate also marks the player's record as rated, besides opening the store
        // address.
        if (c.type == NativeDialogType::RATEPOPUP) {
            EXPECT_TRUE(GameDataHandler::Instance->GameData->isRated);
        }
    }
}

// The steps share one record and depend on their order: the second applies the code and sets
// isPromoCodeApplied, and that is why the third, the same code in other letters, is turned down.
TEST_F(NativeBridgeTest, PromoCodeIsCaseBlindAndAppliesOnce) {
    Build(true);
    const std::pair<const char*, const char*> steps[] = {
        {"WRONG", "Invalid PromoCode"},
        {"QRV7X2KD", "Promo Code Applied Successfully"},
        {"qrv7x2kd", "Promo Code is valid for one time"},
    };
    for (const auto& [code, toast] : steps) {
        // Answering closes the dialog, so each step has to open it again.
        bridge->ShowAlertPromoCode(NativeDialogType::PROMOPAGE);
        ASSERT_TRUE(DesktopNativeLibrary::OpenDialog().has_value());
        EXPECT_TRUE(DesktopNativeLibrary::OpenDialog()->promo);
        // The x is typed and the backspace removes it, so "WRONGx\b" must arrive as "WRONG".
        DesktopNativeLibrary::TypeIntoDialog(std::string(code) + "x\b");  // a slip, corrected
        DesktopNativeLibrary::AnswerDialog(true);
        // The typed code travels back as a message, which this frame delivers before the toast is
        // read.
        Frames(1);
        EXPECT_EQ(LastToast(), toast) << code;
    }
    EXPECT_TRUE(GameDataHandler::Instance->GameData->isPromoCodeApplied);
    rig.pm->isInternetAvailable = false;
    // The code has already been used, yet the toast speaks of the connection: the online check
    // comes before the one-time check.
    android::EngineMessages::Dispatch("PluginManager", "PromoCallback", "QRV7X2KD");
    EXPECT_EQ(LastToast(), "Internet Not Available");
}

// Each row sets which apps are installed and whether the game is online, shares once, and expects
// either an opened address or a toast. The last row has the app but no connection, and the toast
// names the connection.
TEST_F(NativeBridgeTest, SharingOpensTheTargetsSharePageOrSaysItIsMissing) {
    struct Case {
        NativeShare kind;
        bool installed;
        bool online;
        const char* expectUrlPrefix;
        const char* expectToast;
    };
    const Case cases[] = {
        {NativeShare::FACEBOOK, true, true,
         "https://www.facebook.com/sharer/sharer.php?u=http%3A%2F%2Fmaker%2Fshare.txt", ""},
        {NativeShare::TWITTER, true, true,
         "https://twitter.com/intent/tweet?text=http%3A%2F%2Fmaker%2Ftw.txt", ""},
        {NativeShare::WHATSAPP, true, true, "https://wa.me/?text=http%3A%2F%2Fmaker%2Fwa.txt", ""},
        {NativeShare::COMMON, true, true, "mailto:?subject=", ""},
        {NativeShare::FACEBOOK, false, true, "", "Facebook App Not Installed"},
        {NativeShare::WHATSAPP, false, true, "", "WhatsApp Not Installed"},
        {NativeShare::TWITTER, false, true, "", "Twitter App Not Installed"},
        {NativeShare::INSTAGRAM, false, true, "", "Instagram App Not Installed"},
        {NativeShare::FACEBOOK, true, false, "", "Internet Not Available"},
    };
    Build(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Clears the addresses opened by the previous row, so that an address found below was
        // opened by this one.
        Application::ResetForTests();
        Settings::Override("NativeLibrary.installedApps",
                           c.installed ? "[\"com.facebook.katana\",\"com.twitter.android\",\"com.whatsapp\","
                                         "\"com.instagram.android\"]"
                                       : "[]");
        rig.pm->isInternetAvailable = c.online;
        // Toasts pile up over the rows, so only a longer list proves a new one. Without the count,
        // a row that shows nothing would read the text of an earlier row.
        size_t toastsBefore = DesktopNativeLibrary::ToastsShown().size();
        rig.pm->NativeShare(c.kind);
        Frames(2);
        if (*c.expectUrlPrefix) {
            ASSERT_FALSE(Application::openedURLs().empty());
            EXPECT_EQ(Application::openedURLs().back().rfind(c.expectUrlPrefix, 0), 0u)
                << Application::openedURLs().back();
        } else {
            EXPECT_TRUE(Application::openedURLs().empty());
        }
        std::string toast =
            rig.pm->toastPopUp
                ? ""
                : (DesktopNativeLibrary::ToastsShown().size() > toastsBefore ? LastToast() : "");
        EXPECT_EQ(toast, c.expectToast);
    }
}

// The page's action text becomes part of a store address, so only a well-formed application
// identifier may pass. "com..racer" has an empty segment, and the "&" in "com.racer&id=evil" would
// add a second id parameter; both must open nothing.
TEST_F(NativeBridgeTest, WebViewActionsAndOnlyApplicationIdentifiersMakeStoreAddresses) {
    Build(true);
    const std::pair<const char*, const char*> cases[] = {
        {"com.vorlint.racer", "market://details?id=com.vorlint.racer"},
        {"rateit", "market://details?id=com.vorlint.quorvanta"},
        {"javascript:alert(1)", ""},
        {"com..racer", ""},
        {"com.racer&id=evil", ""},
        {"", ""},
    };
    for (const auto& [action, url] : cases) {
        Application::ResetForTests();
        // Dispatch calls the receiver at once, so the outcome can be checked without running a
        // frame.
        android::EngineMessages::Dispatch("PluginManager", "WebViewCallback", action);
        if (*url) {
            // ASSERT stops the test here if nothing was opened, before the next line indexes the
            // list.
            ASSERT_EQ(Application::openedURLs().size(), 1u) << action;
            EXPECT_EQ(Application::openedURLs()[0], url);
        } else {
            EXPECT_TRUE(Application::openedURLs().empty()) << action;
        }
    }
    // With the old file removed, the file found afterwards can only have been written by the
    // "close" action, which saves before the game ends.
    std::filesystem::remove(GameDataHandler::LocalGameDataPath());
    android::EngineMessages::Dispatch("PluginManager", "WebViewCallback", "close");
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_TRUE(std::filesystem::exists(GameDataHandler::LocalGameDataPath()));
}

// Follows the page's entry in StackManager through showing, hiding, the stay button and
// destruction. Showing the page must leave exactly one entry, and Back must act on that entry
// before the exit dialog gets its turn.
TEST_F(NativeBridgeTest, ExitPageKeepsOneStackEntryAndTheBackKeyClosesIt) {
    Build(false);
    Canvas& canvas = UI::CreateCanvas(SceneManager::GetActiveScene(), "Canvas");
    ExitGamePage& page = BuildExitGamePage(canvas.gameObject());
    GameObject& object = page.gameObject();
    object.SetActive(true);
    Frames(1);
    ASSERT_EQ(stack->pages.size(), 1u);
    // Hidden by other means and shown again: still one entry.
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_EQ(stack->pages.size(), 1u);
    // The back key closes it like its stay button, without the exit dialog.
    PressBack();
    EXPECT_FALSE(object.activeSelf());
    EXPECT_TRUE(stack->pages.empty());
    EXPECT_FALSE(DesktopNativeLibrary::OpenDialog().has_value());
    // Shown again after the stay button: a fresh entry.
    object.SetActive(true);
    EXPECT_EQ(stack->pages.size(), 1u);
    page.openExitgameURL();
    // The address is built from the gamePackage that Build put into the record's ExitGame part.
    EXPECT_EQ(Application::openedURLs().back(), "market://details?id=com.vorlint.racer");
    page.cancleQuit();
    EXPECT_TRUE(stack->pages.empty());
    // A page gone with its scene leaves no entry that swallows the back key.
    object.SetActive(true);
    // The page is destroyed while shown, so neither the stay button nor Back has taken its entry
    // off the stack.
    Destroy(object);
    Frames(1);
    PressBack();
    EXPECT_TRUE(stack->pages.empty());
    // The first press only cleared the dead page's entry. Had it opened the dialog, this second
    // press would have answered "no" and closed it, and the last check would fail.
    PressBack();
    EXPECT_TRUE(DesktopNativeLibrary::OpenDialog().has_value());
}

TEST_F(NativeBridgeTest, ToastTextFollowsTheLanguageRules) {
    struct Case {
        int language;
        const char* msg;
        const char* shown;
    };
    const Case cases[] = {
        {0, "500 Coins Added Successfully", "500 Coins Added Successfully"},
        {13, "500 Coins Added Successfully", "已成功添加500金币"},
        {1, "20 Keys Added Successfully", "20 clés ajoutées"},
        {0, "1000 Cash Added Successfully", "1000 Cash Added Successfully"},
        {13, "1000 Cash Added Successfully", "1000 Cash Added Successfully"},
    };
    // A language table of two phrases, at the position each case names.
    class Table : public LanguageSeam {
    public:
        int language = 0;
        // An unknown phrase comes back unchanged, as the Cash phrase does for language 13, and the
        // toast then keeps its original words.
        std::string Text(const std::string& key) override {
            if (language == 13 && key == "Coins Added Successfully") return "已成功添加0金币";
            if (language == 1 && key == "Keys Added Successfully") return "clés ajoutées";
            return key;
        }
        int CurrentIndex() override { return language; }
    } table;
    // Declared after table, so it is destroyed first and the service never outlives the object it
    // refers to.
    ServiceInstallation installed = ScopedService<LanguageSeam>::Install(table);
    for (const Case& c : cases) {
        table.language = c.language;
        // The number is taken off before the lookup: "500 Coins Added Successfully" asks for
        // "Coins Added Successfully". If the translation holds a 0, the number takes its place,
        // giving 已成功添加500金币; "clés ajoutées" has none, so 20 goes in front.
        EXPECT_EQ(BridgeHooks::ToastText(c.msg), c.shown) << c.msg;
    }
}

TEST_F(NativeBridgeTest, LibraryCallsReachTheDesktopStandIn) {
    Build(true);
    bridge->ShowLoading();
    EXPECT_TRUE(DesktopNativeLibrary::LoadingShown());
    bridge->DismissLoading();
    EXPECT_FALSE(DesktopNativeLibrary::LoadingShown());
    bridge->HideIcon(10, 20);
    EXPECT_TRUE(DesktopNativeLibrary::IconHidden());
    bridge->UnHideIcon();
    EXPECT_FALSE(DesktopNativeLibrary::IconHidden());
    EXPECT_EQ(bridge->GetArchitecture().size(), 3u);
    Settings::Override("NativeLibrary.installedApps", "[\"com.vorlint.racer\"]");
    EXPECT_TRUE(bridge->IsGameAlreadyInstalled("com.vorlint.racer"));
    EXPECT_FALSE(bridge->IsGameAlreadyInstalled("com.other"));
    // Notifications wait in the data folder for their time; a due one is shown and forgotten.
    Settings::Override("NativeLibrary.notifier", "");
    // Notification 7 lies far enough ahead to stay pending through the whole test, while 8 has no
    // delay and is due at once.
    bridge->SetLocalNotification(7, 3600000, "Your free vehicle is ready");
    bridge->SetLocalNotification(8, 0, "Come back and ride");
    // Even the due notification counts as pending here, because showing it takes a frame.
    EXPECT_EQ(DesktopNativeLibrary::PendingNotifications(), 2);
    Frames(2);
    EXPECT_EQ(DesktopNativeLibrary::PendingNotifications(), 1);
    DesktopNativeLibrary::Reset();  // a later run reads them back
    EXPECT_EQ(DesktopNativeLibrary::PendingNotifications(), 1);
    // Cancelling works by id on an entry that was read back after the reset, not only on one set
    // in the same run.
    bridge->CancelNotification(7);
    EXPECT_EQ(DesktopNativeLibrary::PendingNotifications(), 0);
}

}  // namespace
}  // namespace qv::test
