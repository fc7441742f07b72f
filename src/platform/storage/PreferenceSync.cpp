// The preference store's background sync: a thread that checkpoints and syncs what the setting threads wrote
// to the log, the durable point that waits for it, and the manual clock that drives it in tests.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SqliteExec.h"

namespace qv {

void PreferenceStore::StartSync(const Options& options) {
    if (folder_.empty()) return;
    syncDelay_ = std::max(options.syncDelay, std::chrono::milliseconds(0));
    manualClock_ = options.manualClock;
    syncThread_ = std::thread([this] { SyncLoop(); });
}

void PreferenceStore::StopSync() {
    if (!syncThread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    syncWake_.notify_all();
    syncThread_.join();
}

PreferenceStore::Clock::time_point PreferenceStore::Now() const {
    return manualClock_ ? manualNow_ : Clock::now();
}

void PreferenceStore::SyncLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        const bool pending = committed_ > synced_;
        if (stopping_) {
            if (pending) SyncRound(lock);  // the last sync, tried once
            break;
        }
        if (pending && (syncUrgent_ || !syncDue_ || Now() >= *syncDue_)) {
            SyncRound(lock);
            continue;
        }
        // Nothing due: tell a clock step that it has been seen, then wait for the next change or request
        // (or, on the steady clock, for the due time).
        clockStepsSeen_ = clockSteps_;
        syncDone_.notify_all();
        if (pending && !manualClock_)
            syncWake_.wait_until(lock, *syncDue_);
        else
            syncWake_.wait(lock);
    }
    lock.unlock();
    sqlite3_close_v2(syncDb_);
    syncDb_ = nullptr;
}

void PreferenceStore::SyncRound(std::unique_lock<std::mutex>& lock) {
    const uint64_t target = committed_;
    const bool urgent = syncUrgent_;
    syncDue_.reset();
    syncUrgent_ = false;
    lock.unlock();
    // A durable point is waiting: one sync of the log keeps what it waits for, so it is let go before the
    // checkpoint, which follows all the same.
    const bool logSynced = urgent && OpenSyncDb() && SyncLog();
    if (logSynced) {
        lock.lock();
        SyncSettled(target, true);
        lock.unlock();
    }
    bool emptied = false;
    const bool checkpointed = CheckpointAndSync(&emptied);
    lock.lock();
    if (!logSynced) SyncSettled(target, checkpointed);
    if (!checkpointed || !emptied || stopping_) return;
    lock.unlock();
    RestartLog(target);
    lock.lock();
}

void PreferenceStore::SyncSettled(uint64_t target, bool ok) {
    ++rounds_;
    lastRoundOk_ = ok;
    if (ok) {
        synced_ = std::max(synced_, target);
        if (syncFailing_) std::fprintf(stderr, "[prefs] %s synced again\n", path_.c_str());
        syncFailing_ = false;
    } else {
        if (!syncFailing_)
            std::fprintf(stderr, "[prefs] cannot sync %s: %s\n", path_.c_str(),
                         syncDb_ ? sqlite3_errmsg(syncDb_) : "cannot open it");
        syncFailing_ = true;
        // Tried again after a pause (a durable point asks at once).
        auto retry = Now() + std::max(syncDelay_, std::chrono::milliseconds(1000));
        if (!syncDue_ || *syncDue_ > retry) syncDue_ = retry;
    }
    syncDone_.notify_all();
}

bool PreferenceStore::OpenSyncDb() {
    if (syncDb_) return true;
    bool ok = sqlite3_open_v2(path_.c_str(), &syncDb_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_extended_result_codes(syncDb_, 1);
        // Never waits for another process's lock: this connection writes only while holding the writers'
        // lock of this store (see RestartLog), and a checkpoint here never waits.
        sqlite3_busy_timeout(syncDb_, 0);
        sqlite3_wal_autocheckpoint(syncDb_, 0);
        // NORMAL and FULL both sync the log before a checkpoint copies it and the file after. The read
        // that follows opens the log, so that SyncLog can reach it.
        ok = ExecSql(syncDb_, "PRAGMA synchronous=NORMAL", nullptr) &&
             ExecSql(syncDb_, "PRAGMA user_version", nullptr);
    }
    if (!ok) {
        sqlite3_close_v2(syncDb_);
        syncDb_ = nullptr;
    }
    return ok;
}

bool PreferenceStore::SyncLog() {
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(syncDb_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log ||
        !log->pMethods)
        return false;
    return log->pMethods->xSync(log, SQLITE_SYNC_NORMAL) == SQLITE_OK;
}

bool PreferenceStore::CheckpointAndSync(bool* emptied) {
    *emptied = false;
    if (!OpenSyncDb()) return false;
    int logFrames = -1, copied = -1;
    int rc = sqlite3_wal_checkpoint_v2(syncDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    if (rc == SQLITE_OK && logFrames >= 0 && copied == logFrames) {
        *emptied = logFrames > 0;
        return true;
    }
    // Frames left in the log (a reader in another process holds them, or the file could not grow): the
    // log itself is synced, which is what keeps them.
    return SyncLog();
}

// After a checkpoint has copied the whole log, the next commit starts the log over, and starting over
// writes and syncs the log's header. Done here, by rewriting the database header's user version with its
// own value, so that a change made later appends without waiting for the disk. The writers' lock keeps
// changes out meanwhile; nothing is done when one came in since the sync.
void PreferenceStore::RestartLog(uint64_t syncedUpTo) {
    std::lock_guard db(dbMutex_);
    {
        std::lock_guard lock(mutex_);
        if (committed_ != syncedUpTo || stopping_) return;
    }
    sqlite3_stmt* stmt = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(syncDb_, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    if (version < 0) return;
    ExecSql(syncDb_, ("PRAGMA user_version=" + std::to_string(version)).c_str(), nullptr);
}

bool PreferenceStore::DurablePoint() {
    {
        std::lock_guard db(dbMutex_);
        if (!Commit("durable point")) return false;
    }
    std::unique_lock lock(mutex_);
    const uint64_t target = committed_;
    if (synced_ >= target) return true;
    if (!syncThread_.joinable()) return false;
    const uint64_t roundsBefore = rounds_;
    syncUrgent_ = true;
    syncWake_.notify_one();
    syncDone_.wait(lock, [&] { return synced_ >= target || (rounds_ > roundsBefore && !lastRoundOk_); });
    return synced_ >= target;
}

bool PreferenceStore::hasUnsynced() const {
    std::lock_guard lock(mutex_);
    return committed_ > synced_;
}

void PreferenceStore::AdvanceClock(std::chrono::milliseconds by) {
    std::unique_lock lock(mutex_);
    if (!manualClock_ || !syncThread_.joinable()) return;
    manualNow_ += by;
    const uint64_t step = ++clockSteps_;
    syncWake_.notify_one();
    syncDone_.wait(lock, [&] { return clockStepsSeen_ >= step; });
}

}  // namespace qv
