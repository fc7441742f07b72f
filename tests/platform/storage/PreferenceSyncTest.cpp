// The background sync of the preference store: a change is written to the log at once and synced by the
// store's thread within the delay; a durable point returns after that sync; the setting thread never
// waits for the disk. The thread's clock is moved by hand, so nothing here waits for time to pass.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "StorageTestSupport.h"
#include "SyncCountingVfs.h"
#include "platform/storage/PreferenceStore.h"

namespace qv {
namespace {

using std::chrono::milliseconds;

PreferenceStore::Options ManualClock(milliseconds delay = milliseconds(50)) {
    PreferenceStore::Options options;
    options.syncDelay = delay;
    options.manualClock = true;
    return options;
}

// The value of `key` in the database file itself, leaving the log aside: what a checkpoint has copied.
// -1 when absent.
int InDatabaseFile(const std::string& folder, const std::string& key) {
    const std::string uri = "file:" + folder + "/" + PreferenceStore::kFileName + "?immutable=1";
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT int_value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

TEST(PreferenceSyncTest, AChangeIsSyncedWhenItsDelayHasPassedAndNotBefore) {
    test::TempDir dir;
    auto store = PreferenceStore::Open(dir.path(), nullptr, ManualClock());
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->hasUnsynced());
    ASSERT_TRUE(store->SetInt("cash", 100));
    EXPECT_EQ(store->GetInt("cash"), 100);
    EXPECT_TRUE(store->hasUnsynced());
    EXPECT_EQ(InDatabaseFile(dir.path(), "cash"), -1) << "only in the log so far";

    store->AdvanceClock(milliseconds(30));
    ASSERT_TRUE(store->SetInt("cash", 200));  // a later change does not put the first one's sync off
    store->AdvanceClock(milliseconds(19));
    EXPECT_TRUE(store->hasUnsynced());
    EXPECT_EQ(InDatabaseFile(dir.path(), "cash"), -1);

    store->AdvanceClock(milliseconds(1));  // 50 ms after the first change
    EXPECT_FALSE(store->hasUnsynced());
    EXPECT_EQ(InDatabaseFile(dir.path(), "cash"), 200);

    // Quiet again: nothing comes due however long it stays so.
    store->AdvanceClock(milliseconds(10000));
    EXPECT_FALSE(store->hasUnsynced());

    // A change after the sync waits its own full delay.
    ASSERT_TRUE(store->SetInt("cash", 300));
    store->AdvanceClock(milliseconds(49));
    EXPECT_TRUE(store->hasUnsynced());
    store->AdvanceClock(milliseconds(1));
    EXPECT_FALSE(store->hasUnsynced());
    EXPECT_EQ(InDatabaseFile(dir.path(), "cash"), 300);
}

TEST(PreferenceSyncTest, ADurablePointReturnsAfterTheSyncWithoutWaitingForTheDelay) {
    test::TempDir dir;
    test::SyncCountingVfs vfs;
    auto store = PreferenceStore::Open(dir.path(), nullptr, ManualClock(milliseconds(3600 * 1000)));
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->DurablePoint()) << "nothing to sync";
    ASSERT_TRUE(store->SetInt("unlocked", 1));
    ASSERT_TRUE(store->DeleteKey("gone"));
    const int logSyncsBefore = vfs.logSyncs();
    EXPECT_TRUE(store->DurablePoint());
    EXPECT_FALSE(store->hasUnsynced());
    EXPECT_GT(vfs.logSyncs(), logSyncsBefore) << "the log was synced before it returned";
}

TEST(PreferenceSyncTest, TheSettingThreadNeverSyncsTheBackgroundThreadDoes) {
    test::TempDir dir;
    test::SyncCountingVfs vfs;
    auto store = PreferenceStore::Open(dir.path(), nullptr, ManualClock());
    ASSERT_NE(store, nullptr);
    const int atOpen = test::SyncCountingVfs::syncsOnThisThread();  // creating the file syncs once
    const int backgroundBefore = vfs.allSyncs();

    // Changes alone, changes after a sync emptied the log (the next commit would start the log over), a
    // delete, and a durable point: none of it syncs on this thread.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(store->SetInt("cash", round));
        ASSERT_TRUE(store->SetString("name", "Rose" + std::to_string(round)));
        store->AdvanceClock(milliseconds(50));
        EXPECT_FALSE(store->hasUnsynced());
    }
    ASSERT_TRUE(store->DeleteKey("name"));
    ASSERT_TRUE(store->SetInt("cash", 7));
    EXPECT_TRUE(store->DurablePoint());
    EXPECT_EQ(test::SyncCountingVfs::syncsOnThisThread(), atOpen);
    EXPECT_GE(vfs.allSyncs() - backgroundBefore, 4) << "each sync round syncs the log";
    store.reset();
    EXPECT_EQ(InDatabaseFile(dir.path(), "cash"), 7);
}

TEST(PreferenceSyncTest, AFrameHeldInTheLogByAReaderIsSyncedInTheLog) {
    test::TempDir dir;
    test::SyncCountingVfs vfs;
    auto store = PreferenceStore::Open(dir.path(), nullptr, ManualClock());
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetInt("before", 1));
    ASSERT_TRUE(store->DurablePoint());
    // Another connection keeps reading an older state, so the checkpoint cannot copy what follows.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open((dir / PreferenceStore::kFileName).c_str(), &reader), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM prefs;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_TRUE(store->SetInt("reward", 500));
    const int logSyncsBefore = vfs.logSyncs();
    EXPECT_TRUE(store->DurablePoint());
    EXPECT_GT(vfs.logSyncs(), logSyncsBefore);
    EXPECT_EQ(InDatabaseFile(dir.path(), "reward"), -1) << "still only in the log";
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    store.reset();
    auto again = PreferenceStore::Open(dir.path());
    EXPECT_EQ(again->GetInt("reward"), 500);
}

TEST(PreferenceSyncTest, AFailedSyncIsReportedAndTriedAgain) {
    test::TempDir dir;
    test::SyncCountingVfs vfs;
    auto store = PreferenceStore::Open(dir.path(), nullptr, ManualClock());
    ASSERT_NE(store, nullptr);
    vfs.FailSyncs(true);
    EXPECT_TRUE(store->SetInt("cash", 10)) << "the log still takes it";
    EXPECT_FALSE(store->DurablePoint());
    EXPECT_TRUE(store->hasUnsynced());
    store->AdvanceClock(milliseconds(50));
    EXPECT_TRUE(store->hasUnsynced());
    vfs.FailSyncs(false);
    store->AdvanceClock(milliseconds(1000));  // the retry after a failure
    EXPECT_FALSE(store->hasUnsynced());
    EXPECT_EQ(store->GetInt("cash"), 10);
    EXPECT_TRUE(store->DurablePoint());
}

TEST(PreferenceSyncTest, ChangesAndDurablePointsFromSeveralThreadsWhileTheThreadSyncs) {
    test::TempDir dir;
    PreferenceStore::Options options;
    options.syncDelay = milliseconds(0);  // the thread syncs as fast as it can, racing the writers
    auto store = PreferenceStore::Open(dir.path(), nullptr, options);
    ASSERT_NE(store, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&store, t] {
            for (int i = 0; i < 50; ++i) {
                const std::string key = "t" + std::to_string(t) + "_" + std::to_string(i);
                EXPECT_TRUE(store->SetInt(key, i));
                EXPECT_EQ(store->GetInt(key, -1), i);
                if (i % 10 == 9) {
                    EXPECT_TRUE(store->DurablePoint());
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_TRUE(store->DurablePoint());
    EXPECT_FALSE(store->hasUnsynced());
    store.reset();
    auto again = PreferenceStore::Open(dir.path());
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(again->GetInt("t" + std::to_string(t) + "_" + std::to_string(i), -1), i);
}

TEST(PreferenceSyncTest, ClosingWithChangesNotYetSyncedSyncsThemAndEndsTheThread) {
    test::TempDir dir;
    test::SyncCountingVfs vfs;
    auto store = PreferenceStore::Open(dir.path(), nullptr, ManualClock(milliseconds(3600 * 1000)));
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetInt("cash", 42));
    const int before = vfs.logSyncs();
    store.reset();  // joins the thread; a hang here is a fault
    EXPECT_GT(vfs.logSyncs(), before);
    EXPECT_EQ(InDatabaseFile(dir.path(), "cash"), 42);
}

}  // namespace
}  // namespace qv
