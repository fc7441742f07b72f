// The game binary's automation driver, headless, on the demo scene.
#include <gtest/gtest.h>

#include <fstream>

#include "ProcessRunner.h"
#include "support/SmallDisk.h"
#include "support/TestApp.h"

namespace qv::test {
namespace {

// These tests start the real game binary as a child process on the demo scene and judge it by its
// exit code and standard output. Each one works in temporary folders, so no saved data passes
// between tests. Scripts are written to a file first and handed over by path. An exit code of 0
// means that all steps passed, 1 that a step failed and 2 that the script could not be read.
std::string WriteScript(const TempDir& dir, const std::string& text) {
    std::string path = (dir.path() / "script.jsonl").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // game starts.
    std::ofstream(path) << text;
    return path;
}

TEST(GameBinaryTest, ScriptTapsTheDemoButtonAndAssertsItsText) {
    TempDir dir;
    // The locked button is tapped between the two counted taps, so reading "Clicked 2 times" and
    // not 3 shows that it ignored its tap.
    auto script = WriteScript(dir, R"({"assertText":"Canvas/StatusPanel/Status","equals":"Not clicked yet"}
{"tap":"Canvas/SoundButton"}
{"assertText":"Canvas/StatusPanel/Status","equals":"Clicked 1 time"}
{"tap":"Canvas/LockedButton"}
{"tap":"Canvas/SoundButton"}
{"assertText":"Canvas/StatusPanel/Status","equals":"Clicked 2 times"}
{"screenshot":"shot.png"}
)");
    auto r = RunGame(
        {"--headless", "--scene", "Demo", "--data-dir", (dir.path() / "data").string(), "--script", script});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // Three taps, three assertions and the screenshot make seven; a screenshot skipped for lack of
    // a display counts as passed. The keys are matched in alphabetical order, as the JSON library
    // writes them.
    EXPECT_NE(r.out.find("\"done\":true,\"failed\":0,\"passed\":7"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"skipped\""), std::string::npos);
}

TEST(GameBinaryTest, FailingAssertionGivesANonZeroExit) {
    TempDir dir;
    auto script = WriteScript(dir, R"({"tap":"Canvas/SoundButton"}
{"assertText":"Canvas/StatusPanel/Status","equals":"Clicked 5 times"}
)");
    auto r = RunGame(
        {"--headless", "--scene", "Demo", "--data-dir", (dir.path() / "data").string(), "--script", script});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("\"actual\":\"Clicked 1 time\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"failed\":1"), std::string::npos);
}

TEST(GameBinaryTest, UnreadableScriptAndHeadlessScreenshotAreErrors) {
    TempDir dir;
    auto r = RunGame({"--headless", "--scene", "Demo", "--data-dir", (dir.path() / "data").string(),
                      "--script", (dir.path() / "missing.jsonl").string()});
    EXPECT_EQ(r.exitCode, 2);
    // Asked for on the command line, a headless screenshot is an error, unlike the script step,
    // which is skipped.
    r = RunGame({"--headless", "--scene", "Demo", "--data-dir", (dir.path() / "data").string(),
                 "--screenshot", (dir.path() / "x.png").string()});
    EXPECT_NE(r.exitCode, 0);
}

// A full or read-only data folder neither stops the game nor lets a script believe that a preference it
// set was saved.
TEST(GameBinaryTest, AFullOrReadOnlyDataFolderPlaysOnAndSetsReportTheyWereNotSaved) {
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "full");
        SmallDisk disk;
        if (!disk.ok()) GTEST_SKIP() << disk.reason();
        // The script lives outside the small disk, which has no room or cannot be written by the
        // time the game runs.
        TempDir dir;
        auto script = WriteScript(dir, R"({"set":"coins","int":40}
{"get":"coins","equals":40}
{"tap":"Canvas/SoundButton"}
{"assertText":"Canvas/StatusPanel/Status","equals":"Clicked 1 time"}
)");
        // The folder must exist before the disk is filled or made read-only, as it could not be
        // created afterwards.
        std::filesystem::create_directories(disk / "data");
        if (readOnly)
            ASSERT_TRUE(disk.SetReadOnly(true));
        else
            disk.Fill();
        // A plain run of 30 frames must end normally even though nothing can be saved.
        auto r = RunGame({"--headless", "--scene", "Demo", "--data-dir", disk / "data", "--frames", "30"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        r = RunGame({"--headless", "--scene", "Demo", "--data-dir", disk / "data", "--script", script});
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;  // the set is the one failed step
        EXPECT_NE(r.out.find(R"("error":"preference not saved")"), std::string::npos) << r.out;
        // The three passes include the get, so the value 40 is still readable in the running game
        // although saving it failed.
        EXPECT_NE(r.out.find("\"done\":true,\"failed\":1,\"passed\":3"), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace qv::test
