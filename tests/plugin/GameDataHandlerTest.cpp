/*
 * Runs GameDataHandler against a real data folder and checks what it keeps in memory and what it
 * leaves on disk. Most tests put a file at the record's path, start the handler with one frame,
 * then compare the live record with the file read back. Starting loads the record or falls back to
 * fresh values, and also saves, so a file is expected afterwards in either case. Input that can't
 * be used must survive under another name, and nothing may be written before a record has been
 * loaded.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/BoundedJson.h"
#include "platform/storage/StorageNotice.h"
#include "plugin/core/GameDataHandler.h"
#include "support/TestApp.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class GameDataHandlerTest : public ::testing::Test {
protected:
    std::string path() const { return app.dataDir().str() + "/GameData.dat"; }
    // A missing file is parsed as JSON null, so a test fails on its comparison and not on a parse
    // exception.
    json SavedJson() const { return json::parse(qv::AtomicFile::ReadFile(path()).value_or("null")); }
    // The temporary stream is closed at the end of the statement, so the whole text is on disk
    // before a handler starts.
    void WriteFile(const std::string& text) const { std::ofstream(path(), std::ios::binary) << text; }
    // The handler on its own object, started by one frame.
    GameDataHandler& StartHandler() {
        auto& h = qv::GameObject::Create("GameDataHandler").AddComponent<GameDataHandler>();
        app.Frame();
        return h;
    }
    // Matches by prefix only, as the rest of the name differs from file to file.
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
    // Objects are compared by content, so the order of members in the file doesn't matter.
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
    // Changing the field alone writes nothing. This save must also carry over playerLevel and
    // nested, which the test set only in the file.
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
    // The input had no such member, so finding an empty array shows that the start wrote the
    // completed record back.
    EXPECT_EQ(SavedJson()["miniMoregames"], json::array());
}

TEST_F(GameDataHandlerTest, AnUnreadableFileIsKeptAsideAndAFreshRecordSaved) {
    // An unknown member nested far past the bound would overflow the stack when the record is saved.
    const std::string deep =
        R"({"isRated":true,"other":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // The record is one level and holds kMaxDepth arrays, so the nesting is one level past the
    // bound.
    const std::string pastBound = R"({"other":)" + std::string(qv::BoundedJson::kMaxDepth, '[') +
                                  std::string(qv::BoundedJson::kMaxDepth, ']') + "}";
    // The cases cover text that is no JSON, an empty file, a top level that is no object, wrong
    // member types, a missing closing brace and numbers that don't fit. 4294967296 is 2^32, which
    // would become 0 if it were cut to 32 bits, and 1.5 is not whole.
    for (std::string bad :
         {std::string("not json at all"), std::string(""), std::string("[1,2,3]"),
          std::string(R"({"isRated":"yes"})"), std::string(R"({"miniMoregames":[1]})"),
          std::string(R"({"isRated":true)"), std::string(R"({"miniMoregamesVersion":4294967296})"),
          std::string(R"({"miniMoregamesVersion":1.5})"), deep, pastBound}) {
        // Shortened because the deepest case is over 200,000 characters long.
        SCOPED_TRACE(bad.substr(0, 80));
        // Without this the files of earlier cases would be counted too, and the size check below
        // expects exactly one.
        for (auto& p : SetAsideFiles()) fs::remove(p);
        WriteFile(bad);
        auto& h = StartHandler();
        ASSERT_TRUE(h.GameData);
        ExpectFresh(*h.GameData);
        EXPECT_EQ(SavedJson()["isRated"], false);
        auto aside = SetAsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        // Compared as a plain condition, so a failure doesn't print the whole text of the deep
        // case.
        EXPECT_TRUE(qv::AtomicFile::ReadFile(aside[0].string()) == bad) << "kept aside as found";
        EXPECT_EQ(qv::StorageNotice::Take(), qv::StorageNotice::Kind::DamagedDataReplaced);
        // Cleared so that one case's notice can't stand in for the next one's.
        qv::StorageNotice::Reset();
    }
}

TEST_F(GameDataHandlerTest, NestingWithinTheBoundIsKept) {
    // For a bound of 10, depth is 9: eight arrays inside the record make nine levels, which must
    // load normally.
    const int depth = qv::BoundedJson::kMaxDepth - 1;  // the record itself is one level
    WriteFile(R"({"isRated":true,"other":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') +
              "}");
    auto& h = StartHandler();
    ASSERT_TRUE(h.GameData);
    EXPECT_TRUE(h.GameData->isRated);
    EXPECT_TRUE(SetAsideFiles().empty());
}

TEST_F(GameDataHandlerTest, AFifoInPlaceOfTheRecordDoesNotHangTheFirstFrame) {
    // Opening a FIFO for reading blocks until a writer comes; nobody ever will.
    ASSERT_EQ(::mkfifo(path().c_str(), 0600), 0);
    auto& h = StartHandler();
    ASSERT_TRUE(h.GameData);
    ExpectFresh(*h.GameData);
    EXPECT_EQ(SavedJson()["isRated"], false);
    ASSERT_EQ(SetAsideFiles().size(), 1u);
    // Still a FIFO after the move, so it was set aside itself and not copied into a regular file.
    EXPECT_TRUE(fs::is_fifo(SetAsideFiles()[0]));
}

TEST_F(GameDataHandlerTest, TemporariesOfAKilledRewriteAreRemovedAtStart) {
    // A writer that no longer runs: a child that has exited and been reaped.
    pid_t gone = fork();
    // _exit leaves the child at once, without running exit handlers or flushing buffers it shares
    // in copy with the test process.
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    // Until it is reaped, an exited child keeps its process id and could still pass for a running
    // writer.
    waitpid(gone, nullptr, 0);
    const std::string dir = app.dataDir().str();
    const std::string stale = dir + "/.GameData.dat.tmp." + std::to_string(gone) + ".0.12345";
    const std::string live = dir + "/.GameData.dat.tmp.1.0.12345";  // pid 1 still runs
    // Its writer is gone as well, so only the different file name protects it.
    const std::string other = dir + "/.Other.dat.tmp." + std::to_string(gone) + ".0.1";
    for (const auto& p : {stale, live, other}) std::ofstream(p) << std::string(4096, 'x');
    StartHandler();
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(other));  // not of this record's naming
}

TEST_F(GameDataHandlerTest, GoingToTheBackgroundSavesTheLiveRecord) {
    auto& h = StartHandler();
    h.GameData->isRated = true;
    h.GameData->miniMoregames = {"com.c"};
    app.engine().SetApplicationPaused(false);
    // Coming to the foreground saves nothing: the file still holds the record written at the
    // start.
    EXPECT_EQ(SavedJson()["isRated"], false);
    // The file is read right after this call with no frame between, so the save must be complete
    // when the call returns.
    app.engine().SetApplicationPaused(true);
    json saved = SavedJson();
    EXPECT_EQ(saved["isRated"], true);
    EXPECT_EQ(saved["miniMoregames"], json::array({"com.c"}));
}

TEST_F(GameDataHandlerTest, NothingIsWrittenBeforeARecordIsLoaded) {
    // No frame runs here, so the component exists but has not loaded a record.
    auto& h = qv::GameObject::Create("GameDataHandler").AddComponent<GameDataHandler>();
    GameData d;
    d.isRated = true;
    h.SetLocalData(path(), d);
    app.engine().SetApplicationPaused(true);
    EXPECT_FALSE(fs::exists(path()));
    EXPECT_EQ(h.getLocalGameData(path()), "");
    // Called directly in place of the first frame. From here on the same SetLocalData call that
    // did nothing above writes the file.
    h.InitGameData();
    h.SetLocalData(path(), d);
    EXPECT_EQ(SavedJson()["isRated"], true);
    EXPECT_EQ(h.getLocalGameData(path()), d.ToJson());
}

}  // namespace
