// The base document: parsing, the fixed ad policy, the load with its fallback to the packaged copy, and
// the sample documents.
#include <nlohmann/json.hpp>

#include "PluginTestSupport.h"
#include "TestHttpServer.h"
#include "platform/storage/Resources.h"

namespace qv::test {
namespace {

// Each row parses its text into a new record and then runs its own check, so a failing row can't
// affect the others. A key that is absent at any depth leaves the field at its default.
TEST(BaseDocument, FieldsFollowTheDocumentAndAbsentKeysKeepTheFreshRecord) {
    struct Case {
        const char* name;
        const char* doc;
        std::function<void(const qv::BaseData&)> check;
    };
    const std::vector<Case> cases = {
        {"a document without RatePopUp leaves the prompt disabled", R"({"MoreGames":"Vorlint"})",
         [](const qv::BaseData& b) {
             EXPECT_FALSE(b.RatePopUp.isEnabled);
             EXPECT_TRUE(b.RatePopUp.levelNumbers.empty());
             EXPECT_EQ(b.InterstitialAdsShowingType, ADSHOWINGTYPE::ROTATIONAL);
             EXPECT_EQ(b.RewardedAdsShowingType, ADSHOWINGTYPE::ROTATIONAL);
             EXPECT_EQ(b.MoreGames, "Vorlint");
         }},
        {"an unknown key is ignored and the others apply",
         R"({"NoSuchField":{"x":1},"AdsDelay":{"AdToAdDelay":12.5,"LevelFailedDelay":2},"isalterAds":true})",
         [](const qv::BaseData& b) {
             EXPECT_FLOAT_EQ(b.AdsDelay.AdToAdDelay, 12.5f);
             // The document has an AdsDelay object without this key. Only the keys present are
             // written into the nested record, so this delay stays at the fresh record's 0 while
             // its two neighbours become 12.5 and 2.
             EXPECT_FLOAT_EQ(b.AdsDelay.LevelCompletedDelay, 0.0f);
             EXPECT_FLOAT_EQ(b.AdsDelay.LevelFailedDelay, 2.0f);
             EXPECT_TRUE(b.isalterAds);
         }},
        {"nested records and lists by field name",
         R"({"RatePopUp":{"isEnabled":true,"levelNumbers":[3,7,10]},"MenuAds":[2,0],"version":{"armv7":"1.2"},
             "Promo":{"PromoCode":"ABC"},"exitPageAdType":2})",
         [](const qv::BaseData& b) {
             EXPECT_TRUE(b.RatePopUp.isEnabled);
             EXPECT_EQ(b.RatePopUp.levelNumbers, (std::vector<int>{3, 7, 10}));
             // The document gives ad sources as numbers. The list keeps their order, so [2,0]
             // reads as ADMOB followed by VORLINT.
             EXPECT_EQ(b.MenuAds, (std::vector<ADS>{ADS::ADMOB, ADS::VORLINT}));
             EXPECT_EQ(b.version.armv7, "1.2");
             EXPECT_EQ(b.Promo.PromoCode, "ABC");
             EXPECT_EQ(b.exitPageAdType, 2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parsed = ServerDataHandler::ParseBaseData(c.doc);
        // The assertion ends the test on an empty result, because the check below dereferences it.
        ASSERT_TRUE(parsed);
        c.check(*parsed);
    }
}

// Covers three kinds of refusal: text that isn't JSON, JSON whose top level isn't an object, and a
// known field holding the wrong type. One bad field refuses the whole document, so a caller never
// gets a half-filled record.
TEST(BaseDocument, TextThatIsNotADocumentIsRefused) {
    for (const char* text :
         {"", "<html>502 Bad Gateway</html>", "[1,2]", "\"text\"", R"({"AdsDelay":"soon"})",
          R"({"isalterAds":1})", R"({"InterstitialAds":["ADMOB"]})", R"({"Promo":[1]})"}) {
        SCOPED_TRACE(text);
        // Declared inside the loop, so a message left by an earlier text can't satisfy the check
        // for this one.
        std::string error;
        EXPECT_FALSE(ServerDataHandler::ParseBaseData(text, &error));
        EXPECT_FALSE(error.empty());
    }
}

// A number has to fit its field exactly. 4294967298 is 2^32 + 2, so cutting it to 32 bits would
// give a believable 2; the parser must refuse it instead. Enum values outside their range and
// fractions in whole-number fields are refused in the same way.
TEST(BaseDocument, NumbersThatDoNotFitTheirFieldRefuseTheDocument) {
    // The brackets balance, so this is well-formed JSON and only its depth can get it refused. It
    // sits under an unknown key, which shows that the bound also applies to parts the record
    // ignores.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    for (const std::string& text : std::vector<std::string>{
             R"({"exitPageAdType":4294967298})",                // would narrow to 2
             R"({"RatePopUp":{"levelNumbers":[4294967299]}})",  // would narrow to 3
             R"({"Promo":{"PromoCoins":4294967396}})",          // would narrow to 100
             R"({"Promo":{"PromoCoins":-2147483649}})", R"({"SharePopUp":{"Coins":1e300}})",
             R"({"RatePopUp":{"Coins":2.9}})", R"({"exitPageAdType":-0.5})",
             R"({"AdsDelay":{"AdToAdDelay":1e300}})",  // no float holds it
             R"({"MenuAds":[99]})", R"({"InterstitialAds":[2,-1]})", R"({"RewardVideoAds":[2.5]})",
             R"({"InterstitialAdsShowingType":3})", R"({"RewardedAdsShowingType":-1})",
             R"({"BackupRotationalRewardedAdsCount":true})",
             R"({"NoSuchField":)" + deep + "}",  // nested past the bound
         }) {
        // The nested text is over 200,000 characters long, so only its start goes into the failure
        // trace.
        SCOPED_TRACE(text.substr(0, 80));
        std::string error;
        EXPECT_FALSE(ServerDataHandler::ParseBaseData(text, &error));
        EXPECT_FALSE(error.empty());
    }
    // The edges of each range, and whole numbers written with a fraction part, are still read.
    auto edges = ServerDataHandler::ParseBaseData(
        R"({"Promo":{"PromoCoins":2147483647},"RatePopUp":{"Coins":-2147483648,"levelNumbers":[2.0]},
            "MenuAds":[0,10],"InterstitialAdsShowingType":2,"AdsDelay":{"AdToAdDelay":3.4e38}})");
    ASSERT_TRUE(edges);
    EXPECT_EQ(edges->Promo.PromoCoins, 2147483647);
    // Written as a subtraction because 2147483648 doesn't fit an int literal, and the minus sign
    // would be applied only after the literal had been read.
    EXPECT_EQ(edges->RatePopUp.Coins, -2147483647 - 1);
    EXPECT_EQ(edges->RatePopUp.levelNumbers, std::vector<int>{2});
    EXPECT_EQ(edges->MenuAds, (std::vector<ADS>{ADS::VORLINT, ADS::NEWREQUEST}));
    EXPECT_EQ(edges->InterstitialAdsShowingType, ADSHOWINGTYPE::BACKUP_ROTATIONAL);
}

// The document sets the ad fields to values that differ from the policy, so the values checked
// here can only come from ApplyFixedAdPolicy, which changes the record in place.
TEST(BaseDocument, TheFixedAdPolicyOverridesTheDocument) {
    auto parsed = ServerDataHandler::ParseBaseData(
        R"({"InterstitialAdsShowingType":0,"InterstitialAds":[1],"RewardVideoAds":[],"isBannerAdAvailable":false,
            "BackupRotationalRewardedAdsCount":9,"MoreGames":"com.vorlint.racer"})");
    ASSERT_TRUE(parsed);
    ServerDataHandler::ApplyFixedAdPolicy(*parsed);
    EXPECT_EQ(parsed->InterstitialAdsShowingType, ADSHOWINGTYPE::BACKUP_ROTATIONAL);
    EXPECT_EQ(parsed->RewardedAdsShowingType, ADSHOWINGTYPE::BACKUP_ROTATIONAL);
    // Both lists end as four ADMOB entries whatever their length was: the document had one entry
    // here and none for the rewarded videos.
    EXPECT_EQ(parsed->InterstitialAds, std::vector<ADS>(4, ADS::ADMOB));
    EXPECT_EQ(parsed->RewardVideoAds, std::vector<ADS>(4, ADS::ADMOB));
    EXPECT_EQ(parsed->BackupRotationalInterstitialAdsCount, 2);
    EXPECT_EQ(parsed->BackupRotationalRewardedAdsCount, 2);
    EXPECT_TRUE(parsed->isBannerAdAvailable && parsed->isMiniBannerAdAvailable &&
                parsed->isAdaptiveBannerAdAvailable);
    // A field outside the ad policy keeps what the document gave it.
    EXPECT_EQ(parsed->MoreGames, "com.vorlint.racer");
}

TEST(BaseDocument, ThePackagedCopyAndTheServersSampleAreValidDocuments) {
    auto packaged = Resources::LoadText("VorlintBaseData");
    ASSERT_TRUE(packaged);
    auto record = ServerDataHandler::ParseBaseData(*packaged);
    ASSERT_TRUE(record);
    EXPECT_FLOAT_EQ(record->AdsDelay.AdToAdDelay, 30.0f);
    // The packaged copy must name the running application's version, so raising one without the
    // other fails here.
    EXPECT_EQ(record->version.armv7, Application::version);
}

// The load sequence against a loopback server: which record ends up in BaseData.
class LoadSequenceTest : public PluginTest {
protected:
    // Runs the load as the facade does and returns once OnServerDataLoaded has run.
    void Load(const std::string& url, bool online, const std::string& packagedName = "VorlintBaseData") {
        // Built without the ad components, which the load doesn't need. BuildRig also moves to
        // "PolicyLevel" and sets that as the next scene, so the lines below must come after it.
        auto rig = BuildRig(Record(), online, false);
        pm = rig.pm;
        data = rig.data;
        // BuildRig has already applied the ad policy to its record. Starting again from a fresh
        // one means that a policy found after the load was applied by the load itself. The two
        // marker values then show whether the record was replaced.
        data->BaseData = qv::BaseData{};
        data->BaseData.MoreGames = "from the scene editor";
        data->BaseData.AdsDelay.AdToAdDelay = 99;
        data->BaseDataFileName = packagedName;
        pm->BaseDataURL = url;
        pm->NextScene = "menu";
        pm->StartCoroutine(data->LoadServerData());
        // A failed assertion here returns only from Load; the calling test carries on with its own
        // checks.
        ASSERT_TRUE(FramesUntil([&] { return data->isInitilized; }));
        app->Frame();
    }
    PluginManager* pm = nullptr;
    ServerDataHandler* data = nullptr;
};

TEST_F(LoadSequenceTest, AServedDocumentReplacesTheRecordAndStartUpContinues) {
    TestHttpServer server;
    server.Set("/base.json", 200,
               R"({"MoreGames":"from the server","AdsDelay":{"AdToAdDelay":7},"InterstitialAds":[1]})");
    Load(server.Url("/base.json"), true);
    EXPECT_EQ(data->BaseData.MoreGames, "from the server");
    // The served list was [1], so four ADMOB entries show that the policy is applied after the
    // document is parsed.
    EXPECT_EQ(data->BaseData.InterstitialAds, std::vector<ADS>(4, ADS::ADMOB));
    EXPECT_FLOAT_EQ(pm->lastShown, 7.0f + Time::deltaTime);  // set by OnServerDataLoaded, then one frame
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "menu");
}

// The three addresses fail at different stages: a bad status, a good status with an unreadable
// body, and no connection at all. Each one must still lead to a usable record and on to the next
// scene.
TEST_F(LoadSequenceTest, UnusableAnswersFallBackToThePackagedCopy) {
    TestHttpServer server;
    // This body would parse, so only the status can cause the fallback.
    server.Set("/error.json", 500, R"({"MoreGames":"error page"})");
    server.Set("/html.json", 200, "<html>maintenance</html>");
    const std::string refused = "http://127.0.0.1:9/base.json";  // nothing listens on the discard port
    for (const std::string& url : {server.Url("/error.json"), server.Url("/html.json"), refused}) {
        SCOPED_TRACE(url);
        // Gives each address its own app and data folder. The calls stay paired, because the test
        // framework's SetUp came before the loop and its TearDown comes after it. The server is a
        // local of the test and lives through all three passes.
        TearDown();
        SetUp();
        Load(url, true);
        EXPECT_EQ(data->BaseData.MoreGames, "Vorlint");  // the packaged copy's value
        EXPECT_EQ(data->BaseData.RewardVideoAds, std::vector<ADS>(4, ADS::ADMOB));
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "menu");
    }
}

TEST_F(LoadSequenceTest, WithoutConnectivityThePackagedCopyIsRead) {
    TestHttpServer server;
    server.Set("/base.json", 200, R"({"MoreGames":"from the server"})");
    Load(server.Url("/base.json"), false);
    // The server is running and has a valid document, so zero hits show that the offline flag
    // alone prevents the request.
    EXPECT_EQ(server.hits("/base.json"), 0);
    EXPECT_EQ(data->BaseData.MoreGames, "Vorlint");
}

// Both sources fail here, the server and the packaged copy. The load still has to finish, or
// start-up would stop at this point, so it keeps the record it found and applies the policy to
// that.
TEST_F(LoadSequenceTest, AMissingPackagedCopyIsLoggedAndTheEditorsRecordGetsThePolicy) {
    LogCapture log;
    Load("http://127.0.0.1:9/base.json", true, "NoSuchBaseDocument");
    EXPECT_TRUE(
        log.Contains("Cannot read the packaged base document \"NoSuchBaseDocument.txt\"", LogLevel::Error));
    EXPECT_EQ(data->BaseData.MoreGames, "from the scene editor");
    EXPECT_EQ(data->BaseData.InterstitialAdsShowingType, ADSHOWINGTYPE::BACKUP_ROTATIONAL);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "menu");
}

TEST(SampleDocuments, TwoEntriesCommonFirstInTheDocumentForm) {
    LogCapture log;
    PluginManager::CreateDefaultServerJSON();
    // The documents are picked by position below, so any extra log line would shift them; the
    // exact count guards against that.
    ASSERT_EQ(log.lines().size(), 2u);
    auto common = nlohmann::json::parse(log.lines()[0].text);
    auto base = nlohmann::json::parse(log.lines()[1].text);
    EXPECT_EQ(common["MiniMoreGames"]["miniGamesPkg"].size(), 3u);
    EXPECT_EQ(common["MenuAd"]["excludeMenuAds"], common["MiniMoreGames"]["miniGamesPkg"]);
    EXPECT_EQ(base["InterstitialAds"], nlohmann::json({3, 1, 2}));
    EXPECT_EQ(base["MenuAds"], nlohmann::json({2, 0}));
    EXPECT_EQ(base["RatePopUp"]["levelNumbers"], nlohmann::json({3, 7, 10}));
    // The line break travels as the literal characters of a character reference. Parsing the JSON
    // leaves them as they are.
    EXPECT_NE(base["RatePopUp"]["message"].get<std::string>().find("&#10;  Please Rate us!"),
              std::string::npos);
    auto code = base["Promo"]["PromoCode"].get<std::string>();
    // Only the length of the code is checked, not its text.
    EXPECT_EQ(code.size(), 8u);
    // The sample reads back as a record.
    auto record = ServerDataHandler::ParseBaseData(log.lines()[1].text);
    ASSERT_TRUE(record);
    EXPECT_FLOAT_EQ(record->AdsDelay.AdToAdDelay, 30.0f);
}

}  // namespace
}  // namespace qv::test
