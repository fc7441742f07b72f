#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/storage/AtomicFile.h"
#include "plugin/core/GameDataHandler.h"
#include "support/TestApp.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class GameDataHandlerTest : public ::testing::Test {
protected:
    std::string path() const { return app.dataDir().str() + "/GameData.dat"; }
    json SavedJson() const { return json::parse(qv::AtomicFile::ReadFile(path()).value_or("null")); }
    void WriteFile(const std::string& text) const { std::ofstream(path(), std::ios::binary) << text; }
    // The handler on its own object, started by one frame.
    GameDataHandler& StartHandler() {
        auto& h = qv::GameObject::Create("GameDataHandler").AddComponent<GameDataHandler>();
        app.Frame();
        return h;
    }
    std::vector<fs::path> SetAsideFiles() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(app.dataDir().path()))
            if (e.path().filename().string().starts_with("GameData.dat.unreadable-")) out.push_back(e.path());
        return out;
    }
    qv::test::TestApp app;
};

void ExpectFresh(const GameData& d) {
    EXPECT_FALSE(d.isRated);
    EXPECT_FALSE(d.isPromoCodeApplied);
    EXPECT_TRUE(d.miniMoregames.empty());
    EXPECT_EQ(d.miniMoregamesVersion, 0);
}

TEST_F(GameDataHandlerTest, FirstRunCreatesTheFileWithDefaults) {
    EXPECT_EQ(GameDataHandler::LocalGameDataPath(), path());
    ASSERT_FALSE(fs::exists(path()));
    auto& h = StartHandler();
    EXPECT_EQ(GameDataHandler::Instance.get(), &h);
    ASSERT_TRUE(h.GameData);
    ExpectFresh(*h.GameData);
    EXPECT_EQ(SavedJson(), json::parse(R"({"isRated":false,"isPromoCodeApplied":false,"miniMoregames":[],
                                           "miniMoregamesVersion":0})"));
    EXPECT_TRUE(SetAsideFiles().empty());
}

TEST_F(GameDataHandlerTest, ASavedRecordLoadsAndIsSavedAgainWithItsOtherMembers) {
    WriteFile(R"({"isRated":true,"isPromoCodeApplied":true,"miniMoregames":["com.a","com.b"],
                 "miniMoregamesVersion":7,"playerLevel":12,"nested":{"x":[1,2]}})");
    auto& h = StartHandler();
    ASSERT_TRUE(h.GameData);
    EXPECT_TRUE(h.GameData->isRated);
    EXPECT_TRUE(h.GameData->isPromoCodeApplied);
    EXPECT_EQ(h.GameData->miniMoregames, (std::vector<std::string>{"com.a", "com.b"}));
    EXPECT_EQ(h.GameData->miniMoregamesVersion, 7);

    h.GameData->miniMoregamesVersion = 8;
    h.SetLocalData(path(), *h.GameData);
    json saved = SavedJson();
    EXPECT_EQ(saved["miniMoregamesVersion"], 8);
    EXPECT_EQ(saved["playerLevel"], 12);
    EXPECT_EQ(saved["nested"], json::parse(R"({"x":[1,2]})"));
}

TEST_F(GameDataHandlerTest, AbsentMembersKeepTheirFreshValues) {
    WriteFile(R"({"isPromoCodeApplied":true})");
    auto& h = StartHandler();
    ASSERT_TRUE(h.GameData);
    EXPECT_TRUE(h.GameData->isPromoCodeApplied);
    EXPECT_FALSE(h.GameData->isRated);
    EXPECT_EQ(SavedJson()["miniMoregames"], json::array());
}

TEST_F(GameDataHandlerTest, AnUnreadableFileIsKeptAsideAndAFreshRecordSaved) {
    for (std::string bad : {"not json at all", "", "[1,2,3]", R"({"isRated":"yes"})",
                            R"({"miniMoregames":[1]})", R"({"isRated":true)",
                            R"({"miniMoregamesVersion":4294967296})", R"({"miniMoregamesVersion":1.5})"}) {
        SCOPED_TRACE(bad);
        for (auto& p : SetAsideFiles()) fs::remove(p);
        WriteFile(bad);
        auto& h = StartHandler();
        ASSERT_TRUE(h.GameData);
        ExpectFresh(*h.GameData);
        EXPECT_EQ(SavedJson()["isRated"], false);
        auto aside = SetAsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(qv::AtomicFile::ReadFile(aside[0].string()), bad);
    }
}

TEST_F(GameDataHandlerTest, GoingToTheBackgroundSavesTheLiveRecord) {
    auto& h = StartHandler();
    h.GameData->isRated = true;
    h.GameData->miniMoregames = {"com.c"};
    app.engine().SetApplicationPaused(false);
    EXPECT_EQ(SavedJson()["isRated"], false);
    app.engine().SetApplicationPaused(true);
    json saved = SavedJson();
    EXPECT_EQ(saved["isRated"], true);
    EXPECT_EQ(saved["miniMoregames"], json::array({"com.c"}));
}

TEST_F(GameDataHandlerTest, NothingIsWrittenBeforeARecordIsLoaded) {
    auto& h = qv::GameObject::Create("GameDataHandler").AddComponent<GameDataHandler>();
    GameData d;
    d.isRated = true;
    h.SetLocalData(path(), d);
    app.engine().SetApplicationPaused(true);
    EXPECT_FALSE(fs::exists(path()));
    EXPECT_EQ(h.getLocalGameData(path()), "");
    h.InitGameData();
    h.SetLocalData(path(), d);
    EXPECT_EQ(SavedJson()["isRated"], true);
    EXPECT_EQ(h.getLocalGameData(path()), d.ToJson());
}

}  // namespace
