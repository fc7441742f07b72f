// The house-ad loaders against the maker's real server on a loopback port, and against a loopback server
// that fails, holds or cuts off its answers.
#include <gtest/gtest.h>

#include <optional>

#include "PromoTestSupport.h"
#include "ServerProcess.h"
#include "TestHttpServer.h"
#include "plugin/core/GameConstants_Vorlint.h"
#include "plugin/promotion/HouseAdDate.h"

namespace qv::test {
namespace {

using K = GameConstants_Vorlint;

// A negative count gives a day to come, so DayText(-3) is the date three days from now. The text
// has the form the loaders store, as the checks after a fetch compare the stored key with
// DayText(0).
std::string DayText(int daysAgo) {
    return DateTimes::ToString(HouseAdDate::Today() - std::chrono::days(daysAgo));
}

// The server is shared by the tests of the suite, while the data folder and the framework object
// are set up per test. What the server keeps, such as its access log, therefore grows from test to
// test.
class HouseAdLoaderTest : public PromoTest {
protected:
    // Runs before the first fixture object exists, which is why the server, its directory and the
    // base address are static members.
    static void SetUpTestSuite() {
        serverDir = std::make_unique<TempDir>();
        const std::filesystem::path sample(QUORVANTA_SERVER_SAMPLE_DIR);
        server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--config-dir", (sample / "config").string(), "--files-dir",
                                     (sample / "files").string(), "--db", (serverDir->path() / "db").string(),
                                     "--log", (serverDir->path() / "access.log").string()},
            serverDir->path() / "stderr.log");
        base = "http://127.0.0.1:" + std::to_string(server->Port());
    }
    static void TearDownTestSuite() {
        // The server object goes before the directory, because its database and logs lie in there.
        server.reset();
        serverDir.reset();
    }
    static std::string AccessLog() { return ReadAll(serverDir->path() / "access.log"); }

    // A configuration whose files lie under `root`, so a test can swap the scheme or host without
    // touching the rest. The promoted package is com.vorlint.racer for menu picture and video,
    // which the freshness cases compare with their stored package, and the set of games has
    // version 4.
    static CommonData Common(const std::string& root, std::vector<std::string> games = {}) {
        CommonData c;
        c.MenuAd.VorlintAd = {root + "/files/menuad/vorlint_menu_ad.jpg",
                              root + "/files/menuad/vorlint_menu_ad_portrait.jpg", "com.vorlint.racer"};
        c.MiniMoreGames = {true, root + "/files/minigames/", std::move(games), 4};
        c.GifAd = {root + "/files/video/quorvanta_promo.mp4", "com.vorlint.racer", "Bathtub Racer"};
        return c;
    }
    // Returns whether the step ended within the frames allowed, not whether it fetched something.
    // A failed or skipped download must end the step as well, so callers assert the result first
    // and then look at files and keys.
    bool MenuStep(PromoRig& rig) {
        rig.ad->StartCoroutine(rig.ad->Initialize());
        bool ended = FramesUntil([&] { return rig.ad->menuStepEnded; });
        app->Frames(3);  // a scene change asked for by the manager takes effect on the next frame
        return ended;
    }
    // True once the sweep has stopped, also when some of its files did not arrive; what was
    // recorded is for the caller to check.
    bool Sweep(PromoRig& rig) {
        rig.ad->StartCoroutine(rig.ad->DownloadMiniMoreGames());
        return FramesUntil([&] { return !rig.ad->isSweepRunning(); });
    }

    static inline std::unique_ptr<TempDir> serverDir;
    static inline std::unique_ptr<ServerProcess> server;
    static inline std::string base;
};

// Two stored keys decide whether the picture is due: the package it was fetched for and the day it
// was fetched. With com.vorlint.racer configured, a stored racer and today's date mean no request,
// while yesterday's date or a stored sofaflip means a new fetch.
TEST_F(HouseAdLoaderTest, MenuPictureFreshness) {
    struct Case {
        const char* name;
        std::optional<std::string> previousPkg, lastDownload;
        // `fetched` expects the picture file and both keys to be renewed; `told` expects the
        // manager to be informed, seen as isIntialized and one scene load. They differ for a fresh
        // picture, where nothing is fetched but the manager is told.
        bool portrait, fetched, told;
    };
    // A missing date counts as due, but a date that cannot be read stops the step: no fetch and no
    // word to the manager. 31/01/2024 falls in that group because it has slashes but does not fit
    // the month-first pattern of 01/31/2024 00:00:00.
    const Case cases[] = {
        {"same package, today", "com.vorlint.racer", DayText(0), false, false, true},
        {"same package, yesterday", "com.vorlint.racer", DayText(1), false, true, true},
        {"package changed, today", "com.vorlint.sofaflip", DayText(0), false, true, true},
        {"nothing stored yet", std::nullopt, std::nullopt, false, true, true},
        {"date key missing", "com.vorlint.racer", std::nullopt, false, true, true},
        {"exact pattern, long ago", "com.vorlint.racer", "01/31/2024 00:00:00", false, true, true},
        {"general parser, long ago", "com.vorlint.racer", "2024-01-31", false, true, true},
        {"neither form", "com.vorlint.racer", "31.01.2024", false, false, false},
        {"slash but not the pattern", "com.vorlint.racer", "31/01/2024", false, false, false},
        {"a future date is fresh", "com.vorlint.racer", DayText(-3), false, false, true},
        {"portrait game", std::nullopt, std::nullopt, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PromoRig rig = BuildPromoRig(Common(base), c.portrait);
        // With the picture of the previous case gone, a file found after the step can only come
        // from this case's fetch.
        HouseAdFiles::Remove(HouseAdFiles::MenuPicture());
        // Both keys are cleared so that an empty optional in the table means a missing key and not
        // a value left by the case before.
        PlayerPrefs::DeleteKey(K::PreviousAdPkg);
        PlayerPrefs::DeleteKey(K::MENUAD_DOWNLOADED);
        if (c.previousPkg) PlayerPrefs::SetString(K::PreviousAdPkg, *c.previousPkg);
        if (c.lastDownload) PlayerPrefs::SetString(K::MENUAD_DOWNLOADED, *c.lastDownload);

        ASSERT_TRUE(MenuStep(rig));
        EXPECT_EQ(std::filesystem::exists(DataFile("vorlint_ad.jpg")), c.fetched);
        EXPECT_EQ(rig.ad->isIntialized, c.told);
        // BuildPromoRig has set the counter to zero, so the one load expected here is the scene
        // change that follows when the manager is told.
        EXPECT_EQ(loads, c.told ? 1 : 0);
        if (c.fetched) {
            EXPECT_EQ(ReadAll(DataFile("vorlint_ad.jpg")),
                      ReadAll(Sample(c.portrait ? "menuad/vorlint_menu_ad_portrait.jpg"
                                                : "menuad/vorlint_menu_ad.jpg")));
            EXPECT_EQ(PlayerPrefs::GetString(K::MENUAD_DOWNLOADED), DayText(0));
            EXPECT_EQ(PlayerPrefs::GetString(K::PreviousAdPkg), "com.vorlint.racer");
        } else {
            // Without a fetch neither key may move: a renewed date would make the next start take
            // the old picture for a fresh one.
            EXPECT_EQ(PlayerPrefs::GetString(K::MENUAD_DOWNLOADED), c.lastDownload.value_or(""));
            EXPECT_EQ(PlayerPrefs::GetString(K::PreviousAdPkg), c.previousPkg.value_or(""));
        }
        // The rig's object is destroyed and given a frame before the next case builds another one
        // under the same name.
        Destroy(rig.pm->gameObject());
        app->Frame();
    }
}

TEST_F(HouseAdLoaderTest, WithoutNetworkTheOldPictureStaysAndTheManagerIsTold) {
    PromoRig rig = BuildPromoRig(Common(base));
    // The old picture is a different image from the one configured, so a fetch in spite of the
    // missing network would show up as changed bytes.
    WriteAll(DataFile("vorlint_ad.jpg"), ReadAll(Sample("minigames/racer.jpg")));
    // Replaces the reachable network that the fixture set. No keys are stored, so a download would
    // be due if there were a connection.
    Reachability::SetOverride(NetworkReachability::NotReachable);
    ASSERT_TRUE(MenuStep(rig));
    EXPECT_TRUE(rig.ad->isIntialized);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(ReadAll(DataFile("vorlint_ad.jpg")), ReadAll(Sample("minigames/racer.jpg")));
    EXPECT_FALSE(PlayerPrefs::HasKey(K::MENUAD_DOWNLOADED));
}

// A game's place in the list numbers its local files and the last part of its package name selects
// the remote ones. In the first case com.vorlint.racer is at index 2, so minigames/racer.jpg ends
// up as AD2.jpg and racer_I.png as AD2_I.png.
TEST_F(HouseAdLoaderTest, SweepFetchesEveryGamesPictureAndIconByItsStem) {
    struct Case {
        const char* name;
        bool portrait;
        std::vector<std::string> games;
    };
    const Case cases[] = {
        {"portrait, .racer at position 2",
         true,
         {"com.vorlint.trolleydash", "com.vorlint.sofaflip", "com.vorlint.racer"}},
        {"landscape", false, {"com.vorlint.trolleydash", "com.vorlint.sofaflip", "com.vorlint.racer"}},
        {"a name without a dot", true, {"racer"}},
        {"empty list", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PromoRig rig = BuildPromoRig(Common(base, c.games), c.portrait);
        // An empty set at version 0 differs from the configured version 4, which makes the sweep
        // due and lets the later checks see what it recorded.
        rig.saved->GameData->miniMoregames.clear();
        rig.saved->GameData->miniMoregamesVersion = 0;
        ASSERT_TRUE(Sweep(rig));
        for (size_t i = 0; i < c.games.size(); ++i) {
            // For com.vorlint.racer the last dot is at 11, so the stem starts at 12 and is
            // "racer". For a name without a dot rfind gives npos, and npos + 1 wraps round to 0,
            // which keeps the whole name.
            const std::string stem = c.games[i].substr(c.games[i].rfind('.') + 1);
            const std::string n = std::to_string(i);
            // Portrait games take the plain picture and landscape games the one ending in _L, but
            // the local name is the same for both, so the file alone does not tell which was
            // fetched.
            EXPECT_EQ(ReadAll(DataFile("AD" + n + ".jpg")),
                      ReadAll(Sample("minigames/" + stem + (c.portrait ? ".jpg" : "_L.jpg"))));
            EXPECT_EQ(ReadAll(DataFile("AD" + n + "_I.png")),
                      ReadAll(Sample("minigames/" + stem + "_I.png")));
        }
        if (c.games.empty()) {
            EXPECT_EQ(rig.saved->GameData->miniMoregamesVersion,
                      0);  // nothing recorded: the version stays different
        } else {
            EXPECT_EQ(rig.saved->GameData->miniMoregames, c.games);
            EXPECT_EQ(rig.saved->GameData->miniMoregamesVersion, 4);
            // On disk as well, so that a reload of the record keeps the set.
            rig.saved->NoInternetLoadGameData();
            EXPECT_EQ(rig.saved->GameData->miniMoregames, c.games);
        }
        Destroy(rig.pm->gameObject());
        app->Frame();
    }
}

TEST_F(HouseAdLoaderTest, AnHttpsAddressIsNeverDowngraded) {
    // The server speaks plain HTTP only: an address kept as https fails its TLS handshake, while a
    // downgraded one would fetch the file.
    std::string tls = base;
    tls.replace(0, 4, "https");
    PromoRig rig = BuildPromoRig(Common(tls, {"com.vorlint.racer"}));
    // The log also holds requests from earlier tests of the suite, so the check below looks just
    // at what was appended after this point.
    const size_t logBefore = AccessLog().size();
    ASSERT_TRUE(MenuStep(rig));
    ASSERT_TRUE(Sweep(rig));
    EXPECT_FALSE(std::filesystem::exists(DataFile("vorlint_ad.jpg")));
    EXPECT_FALSE(std::filesystem::exists(DataFile("AD0.jpg")));
    EXPECT_FALSE(rig.ad->isIntialized);
    // The missing files alone could have another cause; the log shows that no plain request for
    // them reached the server either.
    EXPECT_EQ(AccessLog().substr(logBefore).find("/files/"), std::string::npos);
}

// The video follows the same two-key rule as the menu picture, with keys of its own.
TEST_F(HouseAdLoaderTest, VideoFreshness) {
    struct Case {
        const char* name;
        std::optional<std::string> previousPkg, lastDownload;
        // `downloaded` is the flag the step leaves behind and `fetched` is the presence of the
        // file. They part in the case for today: the file was removed, nothing is fetched, and the
        // flag is still true because the stored package and date decide it.
        bool fetched, downloaded;
    };
    const Case cases[] = {
        {"same package, yesterday", "com.vorlint.racer", DayText(1), true, true},
        {"same package, today", "com.vorlint.racer", DayText(0), false, true},
        {"package changed", "com.vorlint.other", DayText(0), true, true},
        {"ISO date, long ago", "com.vorlint.racer", "2024-01-31", true, true},
        {"unreadable date", "com.vorlint.racer", "31.01.2024", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PromoRig rig = BuildPromoRig(Common(base));
        HouseAdFiles::Remove(HouseAdFiles::Video());
        PlayerPrefs::DeleteKey(K::PreviousGifAdPkg);
        PlayerPrefs::DeleteKey(K::GifAD_DOWNLOADED);
        if (c.previousPkg) PlayerPrefs::SetString(K::PreviousGifAdPkg, *c.previousPkg);
        if (c.lastDownload) PlayerPrefs::SetString(K::GifAD_DOWNLOADED, *c.lastDownload);
        // The video step is started by itself, without the menu step, so its result depends on
        // nothing but the keys and the configuration set here.
        rig.gif->StartCoroutine(rig.gif->DownloadGifAd());
        ASSERT_TRUE(FramesUntil([&] { return rig.gif->gifStepEnded; }));
        EXPECT_EQ(rig.gif->isDownloaded, c.downloaded);
        EXPECT_EQ(std::filesystem::exists(DataFile("vorlint_gif_ad.mp4")), c.fetched);
        if (c.fetched) {
            EXPECT_EQ(ReadAll(DataFile("vorlint_gif_ad.mp4")), ReadAll(Sample("video/quorvanta_promo.mp4")));
            EXPECT_EQ(PlayerPrefs::GetString(K::GifAD_DOWNLOADED), DayText(0));
            EXPECT_EQ(PlayerPrefs::GetString(K::PreviousGifAdPkg), "com.vorlint.racer");
        }
        Destroy(rig.pm->gameObject());
        app->Frame();
    }
}

// ---- Failing, held and cut-off answers --------------------------------------------------------------

class HouseAdFailureTest : public PromoTest {
protected:
    // Fills the configuration and also registers the game files on `s`, so a test has to replace
    // an answer after this call. The pictures have the _L names because the rigs here are
    // landscape. The menu picture is not registered; the test that needs it does so. The addresses
    // carry the port of `s`, so the result is tied to that server.
    static CommonData Common(TestHttpServer& s, int games) {
        CommonData c;
        c.MenuAd.VorlintAd = {s.Url("/menu.jpg"), s.Url("/menu.jpg"), "com.vorlint.racer"};
        c.MiniMoreGames.isEnabled = true;
        c.MiniMoreGames.folderLocation = s.Url("/g/");
        c.MiniMoreGames.version = 2;
        for (int i = 0; i < games; ++i) {
            const std::string stem = "game" + std::to_string(i);
            c.MiniMoreGames.miniGamesPkg.push_back("com.vorlint." + stem);
            // The games share one picture and one icon, since these tests count arrivals and do
            // not compare contents.
            s.Set("/g/" + stem + "_L.jpg", 200, ReadAll(Sample("minigames/racer_L.jpg")));
            s.Set("/g/" + stem + "_I.png", 200, ReadAll(Sample("minigames/racer_I.png")));
        }
        return c;
    }
    bool MenuStep(PromoRig& rig) {
        rig.ad->StartCoroutine(rig.ad->Initialize());
        bool ended = FramesUntil([&] { return rig.ad->menuStepEnded; });
        app->Frames(3);
        return ended;
    }
    // A leftover is a file whose name contains vorlint_ad.jpg but is longer, as when a suffix is
    // added while a download is under way. The finished picture itself is allowed. Files in
    // subfolders are not looked at.
    bool NoTemporaryFilesLeft() {
        for (auto& e : std::filesystem::directory_iterator(DataPath::persistentDataPath())) {
            const std::string name = e.path().filename().string();
            if (name.find("vorlint_ad.jpg") != std::string::npos && name != "vorlint_ad.jpg") return false;
        }
        return true;
    }
};

// A failed fetch must leave the stored package and date as they were, so that the picture still
// counts as due at the next start.
TEST_F(HouseAdFailureTest, AFailedMenuFetchKeepsTheOldPictureAndTellsNobody) {
    struct Case {
        const char* name;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {"404", 404, "not found"},
        {"500", 500, "server error"},
        {"200 that is not a picture", 200, "<html>maintenance</html>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the rig and alive to the end of the pass, so it is there for the
        // requests the loader makes during this case.
        TestHttpServer s;
        s.Set("/menu.jpg", c.status, c.body);
        PromoRig rig = BuildPromoRig(Common(s, 0));
        const std::string old = ReadAll(Sample("minigames/sofaflip_L.jpg"));
        WriteAll(DataFile("vorlint_ad.jpg"), old);
        // The stored package differs from the configured com.vorlint.racer and no date is stored,
        // so the step has to try the download.
        PlayerPrefs::SetString(K::PreviousAdPkg, "com.vorlint.sofaflip");
        ASSERT_TRUE(MenuStep(rig));
        EXPECT_FALSE(rig.ad->isIntialized);
        EXPECT_EQ(loads, 0);
        EXPECT_EQ(PlayerPrefs::GetString(K::PreviousAdPkg), "com.vorlint.sofaflip");
        EXPECT_FALSE(PlayerPrefs::HasKey(K::MENUAD_DOWNLOADED));
        // An error status leaves the old bytes in place. A 200 whose body is no picture ends with
        // no file at all, so neither the old picture nor the HTML text is there to be shown.
        if (c.status == 200)
            EXPECT_FALSE(std::filesystem::exists(DataFile("vorlint_ad.jpg")));  // not a picture: absent
        else
            EXPECT_EQ(ReadAll(DataFile("vorlint_ad.jpg")), old);
        EXPECT_TRUE(NoTemporaryFilesLeft());
        Destroy(rig.pm->gameObject());
        app->Frame();
    }
}

TEST_F(HouseAdFailureTest, ADownloadCutOffHalfWayLeavesNoHalfPicture) {
    const std::string picture = ReadAll(Sample("menuad/vorlint_menu_ad.jpg"));
    httplib::Server cut;
    // The response announces the full length but delivers half of it. For 1000 bytes the first
    // call has offset 0 and sends 500; the second has offset 500 and returns false, which makes
    // the library drop the connection. The client then holds fewer bytes than announced.
    cut.Get("/menu.jpg", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(picture.size(), "image/jpeg",
                                 [&](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset > 0) return false;  // the connection drops half-way
                                     sink.write(picture.data(), picture.size() / 2);
                                     return true;
                                 });
    });
    // Binding before the thread starts yields the free port that the address below needs.
    const int port = cut.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { cut.listen_after_bind(); });
    while (!cut.is_running()) std::this_thread::yield();

    CommonData c;
    c.MenuAd.VorlintAd = {"http://127.0.0.1:" + std::to_string(port) + "/menu.jpg", "", "com.vorlint.racer"};
    PromoRig rig = BuildPromoRig(c);
    const std::string old = ReadAll(Sample("minigames/racer_L.jpg"));
    WriteAll(DataFile("vorlint_ad.jpg"), old);
    ASSERT_TRUE(MenuStep(rig));
    // Stopping the server makes listen_after_bind return, without which join would wait for ever.
    // Both come before the end of the scope because the handler uses `picture` by reference.
    cut.stop();
    thread.join();
    EXPECT_FALSE(rig.ad->isIntialized);
    EXPECT_FALSE(PlayerPrefs::HasKey(K::MENUAD_DOWNLOADED));
    EXPECT_EQ(ReadAll(DataFile("vorlint_ad.jpg")), old);
    EXPECT_TRUE(NoTemporaryFilesLeft());
}

// The saved version may change when the last icon of one and the same sweep has arrived. The first
// part leaves a sweep at two of three; the loop then shows that these two are not carried over and
// that the order of arrival does not matter.
TEST_F(HouseAdFailureTest, AFailedSweepDoesNotCountTowardsTheNextOne) {
    TestHttpServer s;
    PromoRig rig = BuildPromoRig(Common(s, 3));
    GameData& saved = *rig.saved->GameData;
    // First sweep: the second game's icon is missing, so two of three icons arrive.
    s.Set("/g/game1_I.png", 404, "gone");
    rig.ad->StartCoroutine(rig.ad->DownloadMiniMoreGames());
    ASSERT_TRUE(FramesUntil([&] { return !rig.ad->isSweepRunning(); }));
    EXPECT_EQ(rig.ad->currentSweep()->count, 2);
    EXPECT_NE(saved.miniMoregamesVersion, 2);

    // Later sweeps with every file served, the icons arriving in any order: the one held arrives last.
    for (int last = 0; last < 3; ++last) {
        SCOPED_TRACE("icon of game " + std::to_string(last) + " arrives last");
        TestHttpServer later;
        // A new server has a new port, so the configuration is built again for it in each pass.
        rig.data->CommonData = Common(later, 3);
        saved.miniMoregames.clear();
        saved.miniMoregamesVersion = 0;
        const std::string held = "/g/game" + std::to_string(last) + "_I.png";
        // The icon is held before the sweep starts; later it could already have been delivered.
        later.Hold(held);
        rig.ad->StartCoroutine(rig.ad->DownloadMiniMoreGames());
        // Waits until two icons are counted and the third request has reached the server, so the
        // sweep is known to hang on that one icon alone.
        ASSERT_TRUE(FramesUntil([&] { return rig.ad->currentSweep()->count == 2 && later.hits(held) > 0; }));
        // Gives a version recorded too early some frames in which to show up before the check.
        app->Frames(5);
        EXPECT_EQ(saved.miniMoregamesVersion, 0) << "recorded before the last icon arrived";
        later.Release();
        ASSERT_TRUE(FramesUntil([&] { return !rig.ad->isSweepRunning(); }));
        // Three and not five: the two icons of the incomplete first sweep do not add to this
        // count.
        EXPECT_EQ(rig.ad->currentSweep()->count, 3);
        EXPECT_EQ(saved.miniMoregamesVersion, 2);
        EXPECT_EQ(saved.miniMoregames.size(), 3u);
    }
}

}  // namespace
}  // namespace qv::test
