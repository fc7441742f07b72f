// The connectivity check with its game-time limit, and toasts: routing, the panel's movements, the
// delayed toast and the toast text.
#include "PluginTestSupport.h"
#include "TestHttpServer.h"
#include "platform/storage/StorageNotice.h"
#include "platform/ui/Text.h"
#include "plugin/core/BridgeHooks.h"
#include "plugin/core/InternetHandler.h"
#include "plugin/core/ToastPopupScript.h"

namespace qv::test {
namespace {

class InternetHandlerTest : public PluginTest {
protected:
    // The probe address is set before the first frame, so the handler starts with it. Each call
    // creates another object, which lets one test try several addresses.
    InternetHandler& Make(const std::string& probe) {
        GameObject& go = GameObject::Create("PluginManager");
        auto& h = go.AddComponent<InternetHandler>();
        h.probeURL = probe;
        app->Frame();
        return h;
    }
};

TEST_F(InternetHandlerTest, AnsweringProbeGivesTrueOnce) {
    TestHttpServer server;
    server.Set("/health", 200, R"({"status":"ok"})");
    auto& h = Make(server.Url("/health"));
    std::vector<bool> results;
    h.StartCoroutine(h.CheckInternetConnection([&](bool ok) { results.push_back(ok); }));
    ASSERT_TRUE(FramesUntil([&] { return !results.empty(); }));
    // Extra frames after the first result would expose a second call of the callback.
    app->Frames(5);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(h.failed);
}

TEST_F(InternetHandlerTest, FailuresGiveFalse) {
    TestHttpServer server;
    server.Set("/health", 503, "down");
    // Two kinds of failure: a server that answers with an error status, and a loopback port where
    // the test starts no server.
    for (const std::string& probe : {server.Url("/health"), std::string("http://127.0.0.1:9/")}) {
        SCOPED_TRACE(probe);
        auto& h = Make(probe);
        std::vector<bool> results;
        h.StartCoroutine(h.CheckInternetConnection([&](bool ok) { results.push_back(ok); }));
        ASSERT_TRUE(FramesUntil([&] { return !results.empty(); }));
        EXPECT_EQ(results, std::vector<bool>{false});
    }
}

TEST_F(InternetHandlerTest, AProbeAnsweringAfterTenSecondsOfGameTimeGivesFalse) {
    TestHttpServer server;
    server.Set("/health", 200, "ok");
    // The answer is held back until Release, so only the time limit can end the check.
    server.Hold("/health");
    auto& h = Make(server.Url("/health"));
    std::vector<bool> results;
    h.StartCoroutine(h.CheckInternetConnection([&](bool ok) { results.push_back(ok); }));
    // Taken before the pause. The 30 seconds run at time scale 0 add nothing to it, so the limit
    // is measured over 9.9 + 1.1 = 11 seconds.
    double started = Time::time;
    // The wait stands still while the game is paused.
    Time::timeScale = 0;
    app->Run(30);
    EXPECT_TRUE(results.empty());
    Time::timeScale = 1;
    app->Run(9.9);
    EXPECT_TRUE(results.empty());
    app->Run(1.1);  // 11 s of game time: given up even though the server is about to answer
    ASSERT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(h.failed);
    EXPECT_GT(Time::time - started, 10.0);
    // The late answer now arrives, and the frames that follow must not turn it into a second
    // result.
    server.Release();
    app->Frames(30);
    EXPECT_EQ(results.size(), 1u);
}

class ToastTest : public PluginTest {
protected:
    // The toast panel as the start scene builds it: a root with the panel and its text below it.
    ToastPopupScript& MakePanel(PluginManager& pm) {
        // The panel needs a parent of its own, because a duplicate panel destroys its parent and
        // not just itself.
        GameObject& root = GameObject::Create("ToastCanvas");
        GameObject& panel = GameObject::Create("ToastPanel", &root.transform());
        GameObject& label = GameObject::Create("ToastText", &panel.transform());
        label.AddComponent<Text>();
        auto& script = panel.AddComponent<ToastPopupScript>();
        // Setting this is what makes ShowToast use the panel; the frame after it starts the
        // script.
        pm.toastPopUp = &panel;
        app->Frame();
        return script;
    }
};

TEST_F(ToastTest, WithoutPanelOrBridgeAToastIsDroppedAndWithTheBridgeItIsNative) {
    auto rig = BuildRig(Record(), false, false);
    rig.pm->ShowToast("Network Not Available");  // nowhere to go: nothing happens
    RecordingBridge bridge;
    // The bridge is declared before its installation, so it is destroyed after it and is never
    // left installed when dead. The same order is kept in the other tests.
    auto installed = ScopedService<NativeBridge>::Install(bridge);
    rig.pm->ShowToast("Network Not Available");
    EXPECT_EQ(bridge.toasts, std::vector<std::string>{"Network Not Available"});
}

// Game time in this test: at 0.4 s the panel has not moved, by 1.1 s it is up at 250, at 1.9 s it
// is still there, and by 2.6 s it is away at -250. The times sit between the movements, so small
// changes of frame length don't matter.
TEST_F(ToastTest, ThePanelTakesTheTextAndMovesUpThenAwayInGameTime) {
    auto rig = BuildRig(Record(), false, false);
    auto& script = MakePanel(*rig.pm);
    RecordingBridge bridge;
    auto installed = ScopedService<NativeBridge>::Install(bridge);
    rig.pm->ShowToast("Internet Not Available");
    EXPECT_TRUE(bridge.toasts.empty());  // the panel wins over the native toast
    auto* text = rig.pm->toastPopUp->GetComponentInChildren<Text>(true);
    // Read without a frame in between: the text is set within ShowToast, before the panel starts
    // to move.
    EXPECT_EQ(text->text, "Internet Not Available");
    float start = script.anchoredY();
    app->Run(0.4);
    EXPECT_FLOAT_EQ(script.anchoredY(), start);  // the show waits 0.5 s
    Time::timeScale = 0;
    app->Run(5);
    EXPECT_FLOAT_EQ(script.anchoredY(), start);  // paused: the panel stands still
    Time::timeScale = 1;
    app->Run(0.7);  // 1.1 s of game time
    EXPECT_NEAR(script.anchoredY(), 250.0f, 0.01f);
    app->Run(0.8);  // 1.9 s
    EXPECT_NEAR(script.anchoredY(), 250.0f, 0.01f);
    app->Run(0.7);  // 2.6 s
    EXPECT_NEAR(script.anchoredY(), -250.0f, 0.01f);
}

TEST_F(ToastTest, ASecondPanelDestroysItsOwnParent) {
    auto rig = BuildRig(Record(), false, false);
    auto& first = MakePanel(*rig.pm);
    GameObject& root2 = GameObject::Create("ToastCanvas2");
    GameObject& panel2 = GameObject::Create("ToastPanel", &root2.transform());
    panel2.AddComponent<ToastPopupScript>();
    // A Ref turns false once its object is destroyed, where a plain reference would dangle.
    Ref<GameObject> second = &root2;
    app->Frames(2);
    EXPECT_FALSE(second);
    EXPECT_EQ(ToastPopupScript::Instance.get(), &first);
}

TEST_F(ToastTest, ADelayedToastComesAfterItsDelayOrNotAtAllWhenTheFacadeIsGone) {
    auto rig = BuildRig(Record(), false, false);
    RecordingBridge bridge;
    auto installed = ScopedService<NativeBridge>::Install(bridge);
    rig.pm->ShowDelayToast(3, "500 Cash Added Successfully");
    // 2.9 s is just short of the delay, and the next 0.2 s bring it to 3.1 s, just past it.
    app->Run(2.9);
    EXPECT_TRUE(bridge.toasts.empty());
    app->Run(0.2);
    EXPECT_EQ(bridge.toasts, std::vector<std::string>{"500 Cash Added Successfully"});

    rig.pm->ShowDelayToast(3, "late");
    // The pending toast must go with its facade. Four seconds exceed the delay of three, so the
    // count of one shows that it was dropped and not merely late.
    Destroy(rig.pm->gameObject());
    app->Run(4);
    EXPECT_EQ(bridge.toasts.size(), 1u);
}

// A language table with one translated key.
struct OneKeyTable : LanguageSeam {
    std::string coins;
    int index;
    OneKeyTable(std::string c, int i) : coins(std::move(c)), index(i) {}
    std::string Text(const std::string& key) override {
        return key == "Coins Added Successfully" ? coins : key;
    }
    int CurrentIndex() override { return index; }
};
TEST_F(ToastTest, StorageTroubleIsToldOnceEachAndOneAfterTheOther) {
    // Notices are shared by the whole process, so leftovers of other tests are cleared first, and
    // this test's own at the end.
    StorageNotice::Reset();
    auto rig = BuildRig(Record(), false, false);
    ASSERT_NE(rig.pm, nullptr);  // the facade shows the notices
    RecordingBridge bridge;
    auto installed = ScopedService<NativeBridge>::Install(bridge);
    // Reported in the opposite order to the one they are told in: the damaged data comes first
    // below, although it was reported second.
    StorageNotice::Report(StorageNotice::Kind::ProgressNotSaved);
    StorageNotice::Report(StorageNotice::Kind::DamagedDataReplaced);
    app->Frame();
    ASSERT_EQ(bridge.toasts.size(), 1u);
    EXPECT_EQ(bridge.toasts[0], StorageNotice::Text(StorageNotice::Kind::DamagedDataReplaced));
    app->Run(3);
    EXPECT_EQ(bridge.toasts.size(), 1u);  // the first is still on screen
    // The second toast must wait for the first: it is still absent after 3 s and there after 4 s.
    app->Run(1);
    ASSERT_EQ(bridge.toasts.size(), 2u);
    EXPECT_EQ(bridge.toasts[1], StorageNotice::Text(StorageNotice::Kind::ProgressNotSaved));
    // Reported again (every failed save reports): not told again.
    StorageNotice::Report(StorageNotice::Kind::ProgressNotSaved);
    // Longer than the gap between the two toasts above, so a repeated notice would have shown by
    // now.
    app->Run(5);
    EXPECT_EQ(bridge.toasts.size(), 2u);
    StorageNotice::Reset();
}

// The amount is split off before the lookup, since the table knows only the phrase without it.
// With no table installed, amount and phrase are joined again unchanged.
TEST(ToastText, AmountsBeforeTheTranslatedPhrase) {
    EXPECT_EQ(BridgeHooks::ToastText("500 Coins Added Successfully"), "500 Coins Added Successfully");
    EXPECT_EQ(BridgeHooks::ToastText("1000 Cash Added Successfully"), "1000 Cash Added Successfully");
    EXPECT_EQ(BridgeHooks::ToastText("3 Keys Added Successfully"), "3 Keys Added Successfully");
    {
        // The translation carries its own 0, which gives way to the real amount: "0 Münzen"
        // becomes "500 Münzen" and not "500 0 Münzen".
        auto installed = ScopedService<LanguageSeam>::Install(std::make_unique<OneKeyTable>("0 Münzen", 13));
        EXPECT_EQ(BridgeHooks::ToastText("500 Coins Added Successfully"), "500 Münzen");
    }
    {
        // Without a digit in the translation the amount is put in front. The block ends the first
        // installation before this one begins.
        auto installed = ScopedService<LanguageSeam>::Install(std::make_unique<OneKeyTable>("Münzen", 2));
        EXPECT_EQ(BridgeHooks::ToastText("500 Coins Added Successfully"), "500 Münzen");
    }
    // Removed with its installation: the keys are the texts again.
    EXPECT_EQ(BridgeHooks::ToastText("500 Coins Added Successfully"), "500 Coins Added Successfully");
}

}  // namespace
}  // namespace qv::test
