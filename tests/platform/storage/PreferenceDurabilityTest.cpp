/*
 * Tests that preferences and the game record survive the sudden death of the writing process.
 * Spawn starts a helper program that writes and reports each finished write as a number on a pipe;
 * the parent reads those reports, kills the child, and compares what is on disk with what was
 * reported. A reported write must be found, while an unreported one may or may not be there. The
 * two campaigns repeat this with varying kill points and print their totals.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "StorageTestSupport.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/PreferenceStore.h"

namespace qv {
namespace {

// Runs the child binary with `args`, its stdout on a pipe; returns its pid and the read end.
pid_t Spawn(const std::vector<std::string>& args, int& readFd) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        // Descriptor 1 now refers to the pipe, so both original ends can go; they would otherwise
        // stay open in the program that execv starts.
        close(fds[1]);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the argument list by this null pointer. The other pointers refer
        // to strings in `args`, which live until the call.
        argv.push_back(nullptr);
        execv(QV_PREFS_CHILD, argv.data());
        // Reached only if execv fails. _exit ends the forked copy at once, so it never goes on to
        // run the parent's tests.
        _exit(127);
    }
    // The parent must give up its write end, or reads would never see the end of the stream after
    // the child dies.
    close(fds[1]);
    readFd = fds[0];
    return pid;
}

// Reads until the writer's end closes or an error occurs; it does not close the descriptor, which
// stays with the caller.
std::string ReadAll(int fd) {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    return out;
}

// Returns "ok" for a sound database. If opening, preparing or stepping fails the result stays
// "cannot open"; otherwise it is the first line of SQLite's report.
std::string IntegrityCheck(const std::string& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            // Copied into the string now, because sqlite3_finalize frees the column text.
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
    }
    // SQLite wants the handle closed even when opening failed, and the statement has to be
    // finalized first.
    sqlite3_close(db);
    return result;
}

TEST(PreferenceDurabilityTest, ASetIsVisibleToAFreshProcess) {
    test::TempDir dir;
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    PlayerPrefs::SetInt("QuorvantaAvaliableCash", 1234);
    // Still open here: the other process reads what was committed, not what a close flushed.
    int fd = -1;
    pid_t pid = Spawn({"qv_prefs_child", "get", dir.path(), "QuorvantaAvaliableCash"}, fd);
    ASSERT_GT(pid, 0);
    // The pipe is drained before waitpid, so a child with much output cannot block on a full pipe
    // while the parent waits for it.
    std::string out = ReadAll(fd);
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    PlayerPrefs::Close();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(out, "1234 <no string>\n");
}

TEST(PreferenceDurabilityTest, EveryReturnedSetSurvivesAKillMidStream) {
    test::TempDir dir;
    int fd = -1;
    pid_t pid = Spawn({"qv_prefs_child", "stream", dir.path(), "1000000"}, fd);
    ASSERT_GT(pid, 0);

    // Let thousands of sets return, then kill the child with no chance to close or flush anything.
    std::string reported;
    char buf[4096];
    size_t lines = 0;
    while (lines < 3000) {
        ssize_t n = read(fd, buf, sizeof buf);
        ASSERT_GT(n, 0) << "child ended early";
        reported.append(buf, static_cast<size_t>(n));
        // Counts newlines rather than reads, since one read can bring many reports or end in the
        // middle of one.
        lines = static_cast<size_t>(std::count(reported.begin(), reported.end(), '\n'));
    }
    kill(pid, SIGKILL);
    reported += ReadAll(fd);  // whatever it reported before it died
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by signal proves that the child was still writing and had not finished its million
    // sets.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    std::vector<int> returned;
    // Drops a last line cut short by the kill: "12\n13\n1" becomes "12\n13\n", so the stray 1 is
    // not taken for a report. With no newline at all, npos + 1 wraps to 0 and nothing is kept.
    std::istringstream in(reported.substr(0, reported.rfind('\n') + 1));
    for (int i; in >> i;) returned.push_back(i);
    ASSERT_GE(returned.size(), 3000u);

    const std::string file = dir / PreferenceStore::kFileName;
    EXPECT_EQ(IntegrityCheck(file), "ok");
    auto store = PreferenceStore::Open(dir.path());
    ASSERT_NE(store, nullptr);
    size_t missing = 0;
    for (size_t k = 0; k < returned.size(); ++k) {
        ASSERT_EQ(returned[k], static_cast<int>(k)) << "reports are in order";
        // Key number k holds the value k, and the default -1 matches none of them, so an absent
        // key counts as missing.
        if (store->GetInt("key" + std::to_string(k), -1) != static_cast<int>(k)) ++missing;
    }
    EXPECT_EQ(missing, 0u) << "of " << returned.size() << " returned sets";
    // The store still takes writes after the crash.
    EXPECT_TRUE(store->SetInt("after", 1));
}

// Kill -9 campaigns: a child writing preferences, or rewriting the game record, is killed at a random
// moment, many times over. QUORVANTA_KILL_TRIALS sets the number of trials (a few hundred by default;
// tools/campaigns.sh runs a thousand).
int Trials(int byDefault) {
    const char* v = std::getenv("QUORVANTA_KILL_TRIALS");
    // atoi gives 0 for text that is not a number, so an unset, unreadable, zero or negative
    // setting falls back to the default.
    int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : byDefault;
}

// Reads reported lines until `lines` have come (or the child ends), then kills it.
std::vector<int> KillAfter(pid_t pid, int fd, size_t lines) {
    std::string reported;
    char buf[4096];
    // With `lines` equal to 0 the loop is skipped and the child is killed right after its start,
    // perhaps before it has made any file.
    while (static_cast<size_t>(std::count(reported.begin(), reported.end(), '\n')) < lines) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        reported.append(buf, static_cast<size_t>(n));
    }
    kill(pid, SIGKILL);
    // Reports already in the pipe when the child died still count as acknowledged, so they must be
    // read before the descriptor is closed.
    reported += ReadAll(fd);
    close(fd);
    waitpid(pid, nullptr, 0);
    std::vector<int> returned;
    std::istringstream in(reported.substr(0, reported.rfind('\n') + 1));
    for (int i; in >> i;) returned.push_back(i);
    return returned;
}

TEST(KillCampaign, NoReturnedPreferenceIsLostToAKillAtAnyMoment) {
    const int trials = Trials(150);
    // The fixed seed repeats the same line counts from run to run, though the exact instant of
    // each kill still varies.
    std::mt19937 rng(20240601);
    size_t lost = 0, acknowledged = 0, damaged = 0;
    for (int t = 0; t < trials; ++t) {
        test::TempDir dir;
        int fd = -1;
        pid_t pid = Spawn({"qv_prefs_child", "stream", dir.path(), "1000000"}, fd);
        ASSERT_GT(pid, 0);
        auto returned = KillAfter(pid, fd, std::uniform_int_distribution<size_t>(0, 40)(rng));
        acknowledged += returned.size();
        // A child killed before its first report may leave no database, which also reads as not
        // "ok"; such trials are not counted as damage.
        if (IntegrityCheck(dir / PreferenceStore::kFileName) != "ok" && !returned.empty()) ++damaged;
        auto store = PreferenceStore::Open(dir.path());
        // Opening has to succeed in each trial, also when the kill came before the store was
        // created.
        ASSERT_NE(store, nullptr) << "trial " << t;
        for (int k : returned)
            if (store->GetInt("key" + std::to_string(k), -1) != k) ++lost;
    }
    std::printf(
        "[campaign] %d kill -9 trials during preference writes: %zu sets acknowledged, %zu lost, "
        "%zu stores damaged\n",
        trials, acknowledged, lost, damaged);
    EXPECT_EQ(lost, 0u);
    EXPECT_EQ(damaged, 0u);
}

TEST(KillCampaign, AKilledRecordRewriteNeverTruncatesTheRecordAndLeavesNoTemporaryAfterTheNextStart) {
    const int trials = Trials(150);
    std::mt19937 rng(20240602);
    size_t truncated = 0, stale = 0, behind = 0;
    for (int t = 0; t < trials; ++t) {
        test::TempDir dir;
        int fd = -1;
        pid_t pid = Spawn({"qv_prefs_child", "record", dir.path(), "1000000"}, fd);
        ASSERT_GT(pid, 0);
        auto returned = KillAfter(pid, fd, std::uniform_int_distribution<size_t>(1, 20)(rng));
        auto text = AtomicFile::ReadFile(dir / "GameData.dat");
        if (!returned.empty()) {
            // Exceptions are off, so broken text gives a discarded value, which is not an object.
            // A missing file becomes "" and ends as truncated in the same way.
            auto j = nlohmann::json::parse(text.value_or(""), nullptr, false);
            if (!j.is_object() || !j.contains("padding"))
                ++truncated;
            else if (j.value("miniMoregamesVersion", -1) < returned.back())
                ++behind;
        }
        // A temporary left by the kill is allowed and only counted; what must hold is that the
        // cleanup below removes it.
        stale += test::TempFilesIn(dir.path()).size();
        AtomicFile::RemoveStaleTemporaries(dir / "GameData.dat");  // what the next start does
        EXPECT_TRUE(test::TempFilesIn(dir.path()).empty()) << "trial " << t;
    }
    std::printf(
        "[campaign] %d kill -9 trials during game-record rewrites: %zu truncated, %zu behind the "
        "last acknowledged write, %zu temporaries left by the kill (all removed at the next start)\n",
        trials, truncated, behind, stale);
    EXPECT_EQ(truncated, 0u);
    EXPECT_EQ(behind, 0u);
}

}  // namespace
}  // namespace qv
