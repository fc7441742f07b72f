/*
 * Each file SQLite opens here is a small header followed by the storage of the default system's
 * own file. Open fills the header and lets the default system open into the space behind it; the
 * other calls find that inner file and pass it on, except for syncs, which are counted and may be
 * failed first, and memory mapping, which is declined. Create the object before the store that
 * should use it and destroy it after that store, because every open file points back to it.
 */
#pragma once
// A SQLite file system for tests that passes everything to the default one and counts the syncs: on the
// thread that asks, and on the log ("-wal") files. It can also make syncs fail. Installed as the default
// while it lives, so a store opened meanwhile uses it.
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <string>

namespace qv::test {

class SyncCountingVfs {
public:
    SyncCountingVfs() {
        // The whole table of the default system is copied, so entries not replaced below, such as
        // deleting a file, still run its functions.
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "qv-sync-counting";
        // SQLite allocates this many bytes for each file, so both parts must fit: a header of 24
        // bytes and an inner file of 120 would need 144.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        // The 1 makes it the default. This comes last, since SQLite may use the table as soon as
        // it is registered.
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~SyncCountingVfs() {
        // Ours goes first, then the former default is registered again to make it the default once
        // more.
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    // SQLite holds the address of vfs_, and pAppData holds that of this object, so neither may
    // move or be copied.
    SyncCountingVfs(const SyncCountingVfs&) = delete;
    SyncCountingVfs& operator=(const SyncCountingVfs&) = delete;

    // Syncs asked for by the calling thread since it started.
    static int syncsOnThisThread() { return threadSyncs(); }
    int logSyncs() const { return logSyncs_.load(); }
    int allSyncs() const { return allSyncs_.load(); }
    // Takes effect at the next sync on any thread, for files already open as well.
    void FailSyncs(bool fail) { fail_.store(fail); }

private:
    // base must stay the first member: SQLite only knows the sqlite3_file pointer, and Of casts it
    // back to the whole header.
    struct File {
        sqlite3_file base;
        SyncCountingVfs* owner;
        bool isLog;
        // One header further on is the first byte of the inner file.
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    // One count per thread, shared by all instances and not reset by a new one, so tests compare
    // it with an earlier reading.
    static int& threadSyncs() {
        thread_local int n = 0;
        return n;
    }
    static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<SyncCountingVfs*>(vfs->pAppData);
        File* f = Of(file);
        // SQLite calls Close only when pMethods is set, so it stays null until the inner file has
        // methods of its own.
        f->base.pMethods = nullptr;
        f->owner = self;
        // The name is null for some temporary files. The length check wants something before the
        // suffix: a-wal is a log, a bare -wal is not.
        f->isLog = name && std::strlen(name) > 4 && std::strcmp(name + std::strlen(name) - 4, "-wal") == 0;
        // The default system gets its own table, not vfs, whose pAppData now points to this
        // object.
        int rc = self->real_->xOpen(self->real_, name, f->real(), flags, outFlags);
        // Depends on the inner methods, not on rc: a failed open that still set them must be
        // closed by SQLite, and that has to reach the inner file.
        if (f->real()->pMethods) f->base.pMethods = &kMethods;
        return rc;
    }
    static int Close(sqlite3_file* f) { return Of(f)->real()->pMethods->xClose(Of(f)->real()); }
    static int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
        return Of(f)->real()->pMethods->xRead(Of(f)->real(), p, n, o);
    }
    static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
        return Of(f)->real()->pMethods->xWrite(Of(f)->real(), p, n, o);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        return Of(f)->real()->pMethods->xTruncate(Of(f)->real(), size);
    }
    // Counts before it can fail, so a refused sync is counted too. Syncing a log adds one to all
    // three counts; syncing the database file leaves logSyncs_ as it was.
    static int Sync(sqlite3_file* f, int flags) {
        File* file = Of(f);
        ++threadSyncs();
        ++file->owner->allSyncs_;
        if (file->isLog) ++file->owner->logSyncs_;
        // Returns before the inner sync, so nothing is forced to disk, while writes still go
        // through.
        if (file->owner->fail_.load()) return SQLITE_IOERR_FSYNC;
        return file->real()->pMethods->xSync(file->real(), flags);
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) {
        return Of(f)->real()->pMethods->xFileSize(Of(f)->real(), size);
    }
    static int Lock(sqlite3_file* f, int l) { return Of(f)->real()->pMethods->xLock(Of(f)->real(), l); }
    static int Unlock(sqlite3_file* f, int l) { return Of(f)->real()->pMethods->xUnlock(Of(f)->real(), l); }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return Of(f)->real()->pMethods->xCheckReservedLock(Of(f)->real(), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        return Of(f)->real()->pMethods->xFileControl(Of(f)->real(), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return Of(f)->real()->pMethods->xSectorSize(Of(f)->real()); }
    static int DeviceCharacteristics(sqlite3_file* f) {
        return Of(f)->real()->pMethods->xDeviceCharacteristics(Of(f)->real());
    }
    // Write-ahead logging keeps its index in shared memory through this and the next three calls.
    static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
        return Of(f)->real()->pMethods->xShmMap(Of(f)->real(), region, size, extend, p);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return Of(f)->real()->pMethods->xShmLock(Of(f)->real(), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { Of(f)->real()->pMethods->xShmBarrier(Of(f)->real()); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) {
        return Of(f)->real()->pMethods->xShmUnmap(Of(f)->real(), deleteFlag);
    }
    // Memory-mapped reads are left off, so every page goes through Read.
    static int Fetch(sqlite3_file*, sqlite3_int64, int, void** p) {
        *p = nullptr;
        // Success with a null pointer means that no mapping is available, and SQLite then reads
        // the page the ordinary way.
        return SQLITE_OK;
    }
    static int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

    // Filled by position, so the order must follow sqlite3_io_methods. Version 3 is the one that
    // includes Fetch and Unfetch.
    static constexpr sqlite3_io_methods kMethods = {3,
                                                    &Close,
                                                    &Read,
                                                    &Write,
                                                    &Truncate,
                                                    &Sync,
                                                    &FileSize,
                                                    &Lock,
                                                    &Unlock,
                                                    &CheckReservedLock,
                                                    &FileControl,
                                                    &SectorSize,
                                                    &DeviceCharacteristics,
                                                    &ShmMap,
                                                    &ShmLock,
                                                    &ShmBarrier,
                                                    &ShmUnmap,
                                                    &Fetch,
                                                    &Unfetch};

    // Belongs to SQLite and is not freed here.
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    // Atomic because a store's own thread may sync while the test reads the counts.
    std::atomic<int> logSyncs_{0}, allSyncs_{0};
    std::atomic<bool> fail_{false};
};

}  // namespace qv::test
